#include "world/collision_response.h"

#include <cstdint>
#include <glm/geometric.hpp>

#include "scene/scene_node.h"
#include "world/car.h"
#include "world/race_world.h"

namespace velmora {

namespace {

constexpr uint8_t kRoadSurface = 2;
constexpr double kBounceFactor = -0.3;  // speed kept, reversed
constexpr double kBounceTime = 0.1;     // s of motion that backs the car off

void StandOnRoad(TGameObject& object, const TGameObject& road) {
  object.FFixedGroundY = road.Root().Position().y;
  if (TGameCar* car = object.AsCar()) {
    car->FSurface = kRoadSurface;
    car->MarkRoadContact();
  }
}

void Bounce(TGameCar& car, const TGameObject& other) {
  // Advance moves along the direction, so it must be a unit vector for the distance to be
  // the speed times the time.
  const glm::vec3 direction = car.Root().Direction();
  const float length = glm::length(direction);
  if (length > 0.0f) car.GetDirection().SetVector(direction / length);
  // A car already moving away from scenery it still touches is left to go: thrown back into
  // the wall every frame, it could never back out of a corner. Driving into it bounces as
  // ever. Between two cars every touch bounces both, so a tangle parts the way it always has.
  if (other.Kind() != TGameObjectKind::Car) {
    const glm::vec3 away = car.Root().Position() - other.Root().Position();
    const float along = away.x * direction.x + away.z * direction.z;
    if (car.FSpeed * along > 0) return;
  }
  car.FSpeed = kBounceFactor * car.FSpeed;
  car.Advance(kBounceTime);
}

}  // namespace

void CollisionManager1Collision(TGLCarGameWorld& World, TSceneNode* object1, TSceneNode* object2) {
  if (!object1 || !object2) return;
  TGameObject* const a = World.ObjectByID(object1->Tag);
  TGameObject* const b = World.ObjectByID(object2->Tag);
  if (!a || !b) return;

  if (b->IsRoad()) StandOnRoad(*a, *b);
  // Two bodies of one object (a wagon's body and cab) touch all the time.
  if (a->GetId() == b->GetId()) return;
  if (a->IsRoad()) StandOnRoad(*b, *a);

  if (TGameCar* car = a->AsCar(); car && !b->IsRoad()) Bounce(*car, *b);
  if (TGameCar* car = b->AsCar(); car && !a->IsRoad()) Bounce(*car, *a);
}

}  // namespace velmora
