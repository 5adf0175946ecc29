#include "drivers/driver_view.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "drivers/driver_roster.h"
#include "world/race_world.h"

namespace velmora {

namespace {

constexpr double kSightRange = 90.0;    // units: cars further off do not matter this frame
constexpr double kBounceSpeed = 0.05;   // units/s: slower than this, a lost speed is no bounce
constexpr double kBounceKept = 0.5;     // share of its speed a car keeps at most when thrown back:
                                        // friction takes far less in a frame
constexpr double kProbeReach = 10.0;    // units ahead the driver looks for the road's edge
constexpr double kProbeAngle = 0.7;     // radians to either side of the heading
constexpr double kHeldReach = 12.0;     // units: a car this close in front may be what holds the car

glm::vec2 Flat(const glm::vec3 v) { return {v.x, v.z}; }
glm::vec2 RightOf(const glm::vec2 d) { return {-d.y, d.x}; }

glm::vec2 Normalized(const glm::vec2 v) {
  const float length = glm::length(v);
  return length > 1e-6f ? v / length : glm::vec2(1.0f, 0.0f);
}

glm::vec2 Rotated(const glm::vec2 v, double radians) {
  const auto c = static_cast<float>(std::cos(radians));
  const auto s = static_cast<float>(std::sin(radians));
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

TDriverView PerceiveDriving(const TGLCarGameWorld& AWorld, const TDriverRoster& AFellows, const TRacingLine& ALine,
                            int32_t ACarID, double ASpeedAfterPedals, double DeltaTime) {
  TDriverView v;
  v.CarID = ACarID;
  v.DeltaTime = DeltaTime;
  const TGameCar* const car = AWorld.CarByID(ACarID);
  if (!car || !ALine.Usable() || !AWorld.PedalsWork(*car) || DeltaTime <= 0) return v;
  v.Racing = true;
  v.Position = Flat(car->Root().Position());
  v.Heading = Normalized(Flat(car->Root().Direction()));
  v.Speed = car->FSpeed;
  v.ThrownBack = std::abs(ASpeedAfterPedals) > kBounceSpeed &&
                 (ASpeedAfterPedals * v.Speed < 0 || std::abs(v.Speed) < kBounceKept * std::abs(ASpeedAfterPedals));
  v.Target = std::clamp(car->NextWaypoint, 0, ALine.WaypointCount() - 1);
  v.Spot = ALine.Locate(v.Position, v.Target);
  // Where the line itself crosses open ground, off the road is where the car belongs.
  v.OnRoad = ALine.Road().OnRoad(v.Position) || !ALine.Road().OnRoad(ALine.PointAt(v.Spot.Distance));
  const int targetPoint = ALine.WaypointPoint(v.Target);
  v.TargetPoint = ALine.Point(targetPoint);
  v.ToGo = ALine.Ahead(v.Spot.Distance, ALine.PointDistance(targetPoint));
  // Standing right on the waypoint's point (or past it, not near enough): the way left is
  // the straight one to it.
  if (v.ToGo < 1e-3 || v.ToGo > ALine.LapLength() - 1e-3) {
    v.PastTarget = true;
    v.ToGo = glm::length(v.TargetPoint - v.Position);
  }

  const double grip = car->GripFactor(1);
  v.MaxSpeed = car->FMaxForwardSpeed * grip;
  v.Deceleration = (car->FBrakeDeceleration + car->FFriction) * grip;
  const double slide = std::max(0.0, std::abs(v.Speed) - car->FSlideThreshold);
  v.SteerStep = DeltaTime * car->FTurnRate * grip * (1000.0 - slide) / 1000.0;

  const glm::vec2 right = RightOf(v.Heading);
  for (int i = 0; i < AWorld.CarCount(); ++i) {
    const TGameCar* other = AWorld.CarByIndex(i);
    if (!other || other == car) continue;
    const glm::vec2 at = Flat(other->Root().Position());
    const glm::vec2 rel = at - v.Position;
    const double apart = glm::length(rel);
    if (!(apart < kSightRange)) continue;
    TSeenCar seen;
    seen.Id = other->GetId();
    seen.Ahead = glm::dot(rel, v.Heading);
    seen.Side = glm::dot(rel, right);
    seen.Apart = apart;
    seen.Facing = glm::dot(Normalized(Flat(other->Root().Direction())), v.Heading);
    seen.Speed = other->FSpeed * seen.Facing;
    seen.Offset = glm::dot(at - ALine.Point(v.Spot.Segment), RightOf(v.Spot.Direction));
    seen.Fellow = AFellows.Drives(seen.Id);
    // Keep the nearest few, closest first.
    int slot = v.CarCount;
    if (slot == TDriverView::kMaxSeenCars) {
      if (apart >= v.Cars[slot - 1].Apart) continue;
      --slot;
    } else {
      ++v.CarCount;
    }
    while (slot > 0 && v.Cars[static_cast<size_t>(slot - 1)].Apart > apart) {
      v.Cars[static_cast<size_t>(slot)] = v.Cars[static_cast<size_t>(slot - 1)];
      --slot;
    }
    v.Cars[static_cast<size_t>(slot)] = seen;
  }

  // What holds the car: a car just in front, or else the edge of the road on one side.
  for (int i = 0; i < v.CarCount && v.ObstacleSide == 0; ++i) {
    const TSeenCar& c = v.Cars[static_cast<size_t>(i)];
    if (c.Apart < kHeldReach && c.Ahead > 0) v.ObstacleSide = c.Side >= 0 ? 1 : -1;
  }
  if (v.ObstacleSide == 0) {
    const bool leftOff = !ALine.Road().OnRoad(v.Position + Rotated(v.Heading, -kProbeAngle) * static_cast<float>(kProbeReach));
    const bool rightOff = !ALine.Road().OnRoad(v.Position + Rotated(v.Heading, kProbeAngle) * static_cast<float>(kProbeReach));
    if (leftOff != rightOff) v.ObstacleSide = leftOff ? -1 : 1;
  }
  return v;
}

}  // namespace velmora
