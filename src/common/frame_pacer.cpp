/*
 * Only computes the wait; sleeping is left to the caller.
 */
#include "common/frame_pacer.h"

#include <algorithm>

namespace velmora {

double TFramePacer::Delay(double now) {
  if (FPeriod <= 0.0) {
    // A cap set later then starts without a stale wait.
    FStarted = false;
    return 0.0;
  }
  const double wait = FStarted ? std::max(0.0, FNext - now) : 0.0;
  FStarted = true;
  FNext = now + wait + FPeriod;
  return wait;
}

}  // namespace velmora
