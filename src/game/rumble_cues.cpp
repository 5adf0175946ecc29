/*
 * Scales a collision's speed change into a pad knock, or none.
 */
#include "game/rumble_cues.h"

#include <algorithm>
#include <cmath>

namespace velmora {

std::optional<TRumble> TRumbleCues::Impact(double speedBefore, double speedAfter) {
  const double lost = std::abs(speedBefore - speedAfter);
  // NaN compares false with the threshold, so only the finite test stops it.
  if (!std::isfinite(lost) || lost < kSmallestImpact) return std::nullopt;
  return TRumble{std::min(lost / kFullImpact, 1.0), kImpactMs};
}

}  // namespace velmora
