#pragma once
#include <cstdint>
#include <map>

#include "common/clock.h"

namespace velmora {

// With three players or more a peer hears of another player's car twice: from its driver and
// from the host, which passes on every car as it last saw it. The host's copy is the driver's
// state of a moment ago run on by the host, so taking both draws the car back and forth
// between two views of it. A driver's own states always win; the host's copy of a car is taken
// only while its driver has not been heard from for a while (no link to it, or a lossy one), and
// for the cars nobody but the host drives.
class TCarStateSources {
 public:
  explicit TCarStateSources(const IClock& AClock) : FClock(AClock) {}

  // A state for car ACarID came, from the car's own driver or not; true when it should be
  // applied.
  bool Take(int32_t ACarID, bool AFromDriver);

  // The car went (or changed hands): nothing is remembered of its driver.
  void Forget(int32_t ACarID) { FLastFromDriver.erase(ACarID); }

 private:
  const IClock& FClock;
  std::map<int32_t, double> FLastFromDriver;  // s, clock time of each car's last state from its driver
};

// How long a car's driver may stay silent before the host's copy of the car is taken instead:
// three and a half state periods, longer than a lost datagram holds a reliable link back at
// the loss a playable link has.
constexpr double kDriverSilenceTime = 0.35;  // s

}  // namespace velmora
