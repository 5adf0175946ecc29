#pragma once
#include "scene/collision_manager.h"
#include "world/race_world.h"

namespace velmora {

// One step of a race, in the one order every caller keeps (the game's frame, velmora-race,
// the tests and the benchmarks): road contacts expire, the collision manager reports every
// touch, ADrive gives the cars their commands for the step (players, computer drivers and
// whatever a caller does between), then the world moves its objects and they follow the
// ground. ADrive is called as ADrive(ADeltaTime); the step allocates nothing of its own.
template <class TDrive>
void StepRace(TGLCarGameWorld& AWorld, double ADeltaTime, TDrive&& ADrive) {
  AWorld.ExpireRoadContacts();
  if (AWorld.CollisionManager) AWorld.CollisionManager->CheckCollisions();
  ADrive(ADeltaTime);
  AWorld.Progress(ADeltaTime);
  AWorld.FollowGround(ADeltaTime);
}

// The same step with nobody at the wheel.
inline void StepRace(TGLCarGameWorld& AWorld, double ADeltaTime) {
  StepRace(AWorld, ADeltaTime, [](double) {});
}

}  // namespace velmora
