#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

namespace velmora {

class TRacingLine;

// Whether a car gets on round the lap: progress is coming closer along the racing line to
// the waypoint due than ever before, or reaching it. A car driving fast between waypoints
// far apart makes progress every frame; one that backs and fills in a corner makes none.
class TRouteProgress {
 public:
  static constexpr double kProgressStep = 10.0;  // units closer along the line that count

  // The car at APosition with ALaps laps done and ANextWaypoint due, at race time ANow (s).
  void Watch(const TRacingLine& ALine, glm::vec2 APosition, int32_t ALaps, int32_t ANextWaypoint, double ANow);
  // s of race time since the last progress.
  double Since(double ANow) const { return ANow - FLastProgress; }

 private:
  int32_t FLaps = -1;
  int32_t FNext = -1;
  double FBestToGo = 0;      // units along the line to the waypoint due
  double FLastProgress = 0;  // s of race time
};

}  // namespace velmora
