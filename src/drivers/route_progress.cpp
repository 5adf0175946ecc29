/*
 * Measures how far along the racing line the car is from the waypoint due, and resets the time
 * Since counts from when that distance shrinks enough.
 */
#include "drivers/route_progress.h"

#include <algorithm>

#include "drivers/racing_line.h"

namespace velmora {

void TRouteProgress::Watch(const TRacingLine& ALine, glm::vec2 APosition, int32_t ALaps, int32_t ANextWaypoint,
                           double ANow) {
  double toGo = 0;
  if (ALine.Usable()) {
    const int target = std::clamp(ANextWaypoint, 0, ALine.WaypointCount() - 1);
    const TLineSpot spot = ALine.Locate(APosition, target);
    toGo = ALine.Ahead(spot.Distance, ALine.PointDistance(ALine.WaypointPoint(target)));
  }
  // A new target restarts the best, even if it lies farther off.
  if (ALaps != FLaps || ANextWaypoint != FNext) {
    FLaps = ALaps;
    FNext = ANextWaypoint;
    FBestToGo = toGo;
    FLastProgress = ANow;
  } else if (toGo < FBestToGo - kProgressStep) {
    // From a best of 200, 191 changes nothing; 189 counts.
    FBestToGo = toGo;
    FLastProgress = ANow;
  }
}

}  // namespace velmora
