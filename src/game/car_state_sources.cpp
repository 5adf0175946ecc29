/*
 * Lets a car's relayed states through only while its driver's own are absent or at least
 * kDriverSilenceTime old.
 */
#include "game/car_state_sources.h"

namespace velmora {

bool TCarStateSources::Take(const int32_t ACarID, const bool AFromDriver) {
  const double now = FClock.Seconds();
  if (AFromDriver) {
    FLastFromDriver[ACarID] = now;
    return true;
  }
  const auto last = FLastFromDriver.find(ACarID);
  return last == FLastFromDriver.end() || now - last->second >= kDriverSilenceTime;
}

}  // namespace velmora
