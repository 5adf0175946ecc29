#include "platform/scaled_clock.h"

#include <algorithm>
#include <cmath>

namespace velmora {

TScaledClock::TScaledClock(const IClock& base, double scale)
    : FBase(base), FScale(scale), FStartSeconds(base.Seconds()), FStartTicks(base.TickCount()) {}

double TScaledClock::ElapsedSeconds() const {
  // The base never runs backwards; the clamp only keeps rounding from doing so.
  return std::max(0.0, FBase.Seconds() - FStartSeconds) * FScale;
}

uint32_t TScaledClock::TickCount() const {
  // Wraps after 2^32 ms like the real tick count.
  const auto elapsedMs = static_cast<uint64_t>(std::floor(ElapsedSeconds() * 1000.0));
  return FStartTicks + static_cast<uint32_t>(elapsedMs & 0xFFFFFFFFu);
}

double TScaledClock::Seconds() const { return FStartSeconds + ElapsedSeconds(); }

}  // namespace velmora
