#pragma once
// A robot player for headless races: it steers its car toward the waypoint the car has to
// reach next and keeps to a cruising speed.
#include <cmath>
#include <glm/geometric.hpp>

#include "world/race_world.h"
#include "world/waypoint.h"

namespace velmora::testing {

class TScriptedDriver {
 public:
  explicit TScriptedDriver(TGameCar& car, double cruiseSpeed = 200) : FCar(car), FCruiseSpeed(cruiseSpeed) {}

  // One frame of steering and throttle, before the world steps.
  void Drive(double deltaTime) const {
    const TGameWayPoint* target = FCar.World()->Waypoints(FCar.NextWaypoint);
    if (!target) return;
    glm::vec3 toTarget = target->Root().Position() - FCar.Root().Position();
    glm::vec3 heading = FCar.Root().Direction();
    toTarget.y = 0;
    heading.y = 0;
    if (glm::length(toTarget) < 1e-3f || glm::length(heading) < 1e-3f) return;
    toTarget = glm::normalize(toTarget);
    heading = glm::normalize(heading);

    // Seen from above a right turn is clockwise, where heading × target points down.
    // A target straight behind gives no side at all: turn anyway, either way will do.
    const float side = glm::cross(heading, toTarget).y;
    const float ahead = glm::dot(heading, toTarget);
    if (std::abs(side) > kStraightEnough || ahead < 0) FCar.Steer(side < 0, deltaTime);
    if (ahead > kAligned && FCar.FSpeed < FCruiseSpeed) FCar.Accelerate(deltaTime);
  }

 private:
  static constexpr float kStraightEnough = 0.02f;  // sine of the angle left to the target
  static constexpr float kAligned = 0.9f;          // cosine: within about 25° it speeds up

  TGameCar& FCar;
  double FCruiseSpeed;  // units/s
};

}  // namespace velmora::testing
