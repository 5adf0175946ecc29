/*
 * Creates cars for computer drivers and picks their bodies from a seeded hash; the caller carries
 * the body code from one function to the other.
 */
#include "drivers/computer_cars.h"

#include <memory>

#include "drivers/driver_roster.h"
#include "world/race_world.h"

namespace velmora {

namespace {
constexpr float kParkSpacing = 50.0f;  // units along Z behind the last car
}  // namespace

TGameCar* AddComputerCar(TGLCarGameWorld& AWorld, int ABodyType) {
  std::unique_ptr<TGameCar> car;
  switch (ABodyType) {
    case kCarTypeVan: car = std::make_unique<TGameCarVan>(&AWorld); break;
    case kCarTypeWagon: car = std::make_unique<TGameCarWagon>(&AWorld); break;
    default: car = std::make_unique<TGameCar>(&AWorld); break;
  }
  // A last car at z = 200 puts the new one at z = 150, facing the same way.
  if (const TGameCar* last = AWorld.CarByIndex(AWorld.CarCount() - 1)) {
    glm::vec3 at = last->Root().Position();
    at.z -= kParkSpacing;
    car->GetPosition().SetVector(at);
    car->GetDirection().SetVector(last->Root().Direction());
  }
  // The world takes ownership here; the caller gets a plain pointer it must not delete.
  return static_cast<TGameCar*>(AWorld.AddObject(std::move(car)));
}

int ComputerCarBody(uint32_t ASeed, int AIndex) {
  constexpr int kBodies[] = {kCarTypeSedan, kCarTypeWagon, kCarTypeVan};
  return kBodies[DriverHash(ASeed ^ 0xB0D1E5u, AIndex) % 3];
}

}  // namespace velmora
