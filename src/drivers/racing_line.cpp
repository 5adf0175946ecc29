/*
 * Holds the closed line round the lap and answers where things lie along it. Update compares the
 * world's waypoints and scenery with those of the last build and calls Build only for a
 * difference. Build takes the points from LapRoute and works out each one's distance from the
 * first and its turn in degrees. With these, Locate turns a position into a distance along the
 * lap, PointAt turns a distance back into a point, and Ahead measures forward between two
 * distances.
 */
#include "drivers/racing_line.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "world/race_world.h"
#include "world/waypoint.h"

namespace velmora {

namespace {
constexpr double kRadToDeg = 57.29577951308232;

glm::vec2 RightOf(const glm::vec2 d) { return {-d.y, d.x}; }
}  // namespace

// In C++ -1 % 8 is -1, so a negative remainder gets n added: with 8 points, -1 becomes 7.
int TRacingLine::Wrap(int AIndex) const {
  const int n = Count();
  if (n == 0) return 0;
  const int m = AIndex % n;
  return m < 0 ? m + n : m;
}

int TRacingLine::WaypointPoint(int AWaypoint) const {
  const int n = WaypointCount();
  if (n == 0) return 0;
  const int m = AWaypoint % n;
  return FWaypointPoints[static_cast<size_t>(m < 0 ? m + n : m)];
}

void TRacingLine::Clear() {
  FPoints.clear();
  FDistances.clear();
  FTurns.clear();
  FWaypointPoints.clear();
  FLapLength = 0;
  FProblem.clear();
  FWarnings.clear();
}

void TRacingLine::Update(const TGLCarGameWorld& AWorld) {
  // A new course brings new waypoints or other scenery; cars come and go without changing it.
  const int n = AWorld.WaypointCount();
  const int scenery = AWorld.ObjectCount() - AWorld.CarCount();
  bool same = n == static_cast<int>(FChain.size()) && scenery == FSceneryCount;
  for (int i = 0; same && i < n; ++i) {
    const glm::vec3 p = AWorld.Waypoints(i)->Root().Position();
    same = FChain[static_cast<size_t>(i)] == glm::vec2(p.x, p.z);
  }
  if (same) return;

  // Stored before Build, and left alone by Clear, so a course that fails is not built again on
  // each call.
  FChain.clear();
  FSceneryCount = scenery;
  std::vector<TRoadCell> chain;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 p = AWorld.Waypoints(i)->Root().Position();
    FChain.emplace_back(p.x, p.z);
    chain.push_back(TRoadGrid::CellAt(FChain.back()));
  }
  std::vector<TRoadCell> road;
  std::vector<TRoadCell> blocked;
  for (int i = 0; i < AWorld.ObjectCount(); ++i) {
    const TGameObject* object = AWorld.Objects(i);
    const TGameObjectKind kind = object->Kind();
    if (kind != TGameObjectKind::Road && kind != TGameObjectKind::Scenery && kind != TGameObjectKind::StartLights) {
      continue;
    }
    const glm::vec3 p = object->Root().Position();
    (kind == TGameObjectKind::Road ? road : blocked).push_back(TRoadGrid::CellAt({p.x, p.z}));
  }
  const TGameWayPoint* goal = AWorld.GoalLine();
  Build(TRoadGrid(road, blocked), chain, goal && goal->AcrossRoadAlongX());
}

void TRacingLine::Build(const TRoadGrid& ARoad, const std::vector<TRoadCell>& AChain, bool AGoalPassedAlongX) {
  Clear();
  FRoad = ARoad;
  TLapRoute lap = LapRoute(FRoad, AChain, kRacingLineClearance, AGoalPassedAlongX);
  FWarnings = std::move(lap.Warnings);
  if (!lap.Problem.empty()) {
    FProblem = lap.Problem;
    return;
  }
  // Locate needs at least one segment between two points.
  if (lap.Points.size() < 2) {
    FProblem = "the lap has no length: every waypoint lies on one tile";
    return;
  }
  FPoints = std::move(lap.Points);
  FWaypointPoints = std::move(lap.WaypointPoint);
  const int count = Count();
  FDistances.assign(FPoints.size(), 0.0);
  FTurns.assign(FPoints.size(), 0.0);
  double distance = 0;
  // The lap is closed: a square of side 10 gets distances 0, 10, 20, 30, a turn of 90 at each
  // corner, and a length of 40.
  for (int i = 0; i < count; ++i) {
    FDistances[static_cast<size_t>(i)] = distance;
    const glm::vec2 in = Point(i) - Point(i - 1);
    const glm::vec2 out = Point(i + 1) - Point(i);
    distance += glm::length(out);
    const float inLength = glm::length(in);
    const float outLength = glm::length(out);
    if (inLength > 0 && outLength > 0) {
      // Rounding can push the cosine just past 1, where acos gives NaN.
      const double c = std::clamp(static_cast<double>(glm::dot(in, out) / (inLength * outLength)), -1.0, 1.0);
      FTurns[static_cast<size_t>(i)] = std::acos(c) * kRadToDeg;
    }
  }
  FLapLength = distance;
}

// Forward only, from 0 up to one lap: on a lap of 40, from 35 to 5 is 10, while from 5 to 35 is
// 30.
double TRacingLine::Ahead(double AFrom, double ATo) const {
  if (FLapLength <= 0) return 0;
  const double d = std::fmod(ATo - AFrom, FLapLength);
  return d < 0 ? d + FLapLength : d;
}

glm::vec2 TRacingLine::PointAt(double ADistance, glm::vec2* ADirection) const {
  if (FPoints.empty()) return glm::vec2(0.0f);
  double d = std::fmod(ADistance, FLapLength);
  if (d < 0) d += FLapLength;
  // The last point whose distance is not past d.
  const auto after = std::upper_bound(FDistances.begin(), FDistances.end(), d);
  // FDistances starts at 0, so k is never negative. With distances 0, 10, 20, 30, d = 25 gives k =
  // 2, 5 units past that point.
  const int k = static_cast<int>(after - FDistances.begin()) - 1;
  const glm::vec2 a = Point(k);
  const glm::vec2 b = Point(k + 1);
  const float length = glm::length(b - a);
  const glm::vec2 direction = length > 1e-6f ? (b - a) / length : glm::vec2(1, 0);
  if (ADirection) *ADirection = direction;
  return a + direction * static_cast<float>(d - PointDistance(k));
}

// Searches only from the waypoint before AWaypoint up to AWaypoint, so another stretch of the lap
// passing close by cannot be picked.
TLineSpot TRacingLine::Locate(glm::vec2 APosition, int AWaypoint) const {
  TLineSpot best;
  if (Count() < 2) return best;
  const int first = WaypointPoint(AWaypoint - 1);
  int last = WaypointPoint(AWaypoint);
  // The stretch runs over the lap's end: with 40 points, 36 to 0 becomes 36 to 40. A single
  // waypoint gives the whole lap.
  if (last <= first) last += Count();
  double bestApart = 1e300;
  for (int k = first; k < last; ++k) {
    const glm::vec2 a = Point(k);
    const glm::vec2 b = Point(k + 1);
    const float length = glm::length(b - a);
    if (length < 1e-6f) continue;
    const glm::vec2 direction = (b - a) / length;
    const double t = std::clamp(static_cast<double>(glm::dot(APosition - a, direction)), 0.0, static_cast<double>(length));
    const glm::vec2 foot = a + direction * static_cast<float>(t);
    const double apart = glm::length(APosition - foot);
    if (apart < bestApart) {
      bestApart = apart;
      best.Segment = Wrap(k);
      best.Distance = std::fmod(PointDistance(k) + t, FLapLength);
      // Measured square to the segment's direction, right positive, so beyond a segment's end it
      // can be less than apart.
      best.Offset = glm::dot(APosition - a, RightOf(direction));
      best.Direction = direction;
    }
  }
  return best;
}

}  // namespace velmora
