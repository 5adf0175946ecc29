#include "drivers/racing_line.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "world/race_world.h"
#include "world/waypoint.h"

namespace velmora {

namespace {
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

int TRacingLine::Wrap(int AIndex) const {
  const int n = Count();
  if (n == 0) return 0;
  const int m = AIndex % n;
  return m < 0 ? m + n : m;
}

void TRacingLine::Update(const TGLCarGameWorld& AWorld) {
  const int n = AWorld.WaypointCount();
  bool same = n == Count();
  for (int i = 0; same && i < n; ++i) {
    const glm::vec3 p = AWorld.Waypoints(i)->Root().Position();
    same = FPoints[static_cast<size_t>(i)] == glm::vec2(p.x, p.z);
  }
  if (same) return;

  FPoints.clear();
  for (int i = 0; i < n; ++i) {
    const glm::vec3 p = AWorld.Waypoints(i)->Root().Position();
    FPoints.emplace_back(p.x, p.z);
  }
  FLengths.assign(FPoints.size(), 0.0);
  FTurns.assign(FPoints.size(), 0.0);
  for (int i = 0; i < n; ++i) {
    const glm::vec2 in = Point(i) - Point(i - 1);
    const glm::vec2 out = Point(i + 1) - Point(i);
    FLengths[static_cast<size_t>(i)] = glm::length(out);
    const float inLength = glm::length(in);
    const float outLength = glm::length(out);
    if (inLength > 0 && outLength > 0) {
      const double c = std::clamp(static_cast<double>(glm::dot(in, out) / (inLength * outLength)), -1.0, 1.0);
      FTurns[static_cast<size_t>(i)] = std::acos(c) * kRadToDeg;
    }
  }
}

}  // namespace velmora
