/*
 * Carries the network's cars across a course change by noting them, loading the course and
 * building new cars from the notes. If loading throws, none are put back.
 */
#include "world/course_reload.h"

#include <memory>
#include <vector>

#include "world/car.h"
#include "world/car_state.h"
#include "world/course_summary.h"
#include "world/race_world.h"

namespace velmora {

namespace {

struct TKeptCar {
  int32_t Id;
  int Body;
  TCarState State;
};

int BodyOf(TGameCar& ACar) {
  if (dynamic_cast<TGameCarVan*>(&ACar)) return kCarTypeVan;
  if (dynamic_cast<TGameCarWagon*>(&ACar)) return kCarTypeWagon;
  // The sedan is the base class, so it is what remains once both derived bodies are ruled out.
  return kCarTypeSedan;
}

}  // namespace

void ReloadCourseKeepingCars(TGLCarGameWorld& AWorld, std::string_view ABytes, const std::string& AFileName) {
  std::vector<TKeptCar> kept;
  for (int i = 0; i < AWorld.CarCount(); ++i) {
    TGameCar* car = AWorld.CarByIndex(i);
    if (!car || car->GetId() <= static_cast<int32_t>(kMaxCourseObjects)) continue;
    TKeptCar k{car->GetId(), BodyOf(*car), {}};
    // Taken before loading, which clears the world.
    car->GetState(k.State);
    kept.push_back(k);
  }
  AWorld.LoadMapFromBytes(ABytes, AFileName);
  for (const TKeptCar& k : kept) {
    TGameCar* car = AWorld.AddObject(std::make_unique<TGameCar>(&AWorld))->AsCar();
    // The swap returns the car to go on with, so the id and position are set afterwards.
    if (k.Body != kCarTypeSedan) car = AWorld.ChangeCarType(car, k.Body);
    AWorld.SetCarId(car, k.Id);
    car->GetPosition().SetVector({k.State.PosX, k.State.PosY, k.State.PosZ});
  }
}

}  // namespace velmora
