#pragma once
#include <cstdint>

#include "common/clock.h"

namespace velmora {

// A clock that runs `scale` times as fast as another from the moment it is made: both its
// tick count and its seconds start where the other's were and then move scale times as far.
// End-to-end tests use it to get through a race in a fraction of the time.
class TScaledClock final : public IClock {
 public:
  // `scale` must be positive and finite.
  TScaledClock(const IClock& base, double scale);

  uint32_t TickCount() const override;
  double Seconds() const override;

 private:
  double ElapsedSeconds() const;  // of this clock since it was made

  const IClock& FBase;
  const double FScale;
  const double FStartSeconds;  // s, the base's reading when this clock was made
  const uint32_t FStartTicks;  // ms, likewise
};

}  // namespace velmora
