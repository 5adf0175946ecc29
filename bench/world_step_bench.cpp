// One frame of the race world: every object advanced, the cars on the ground, road contacts
// aged. 8 cars driving through a town of about 2,000 objects.
#include <benchmark/benchmark.h>

#include "support/generated_course.h"
#include "support/world_fixture.h"

namespace velmora {
namespace {

constexpr int kCars = 8;
constexpr int kTownSize = 48;          // tiles per side: about 2,000 objects
constexpr double kFrameTime = 0.016;   // s

struct TDrivingTown {
  testing::TWorldFixture Fixture;

  TDrivingTown() {
    const testing::TTempCourseFile course(testing::GeneratedCourse(kTownSize, kTownSize, 2), "world_step_bench.dat");
    Fixture.World.LoadMap(course.Path());
    for (int i = 0; i < kCars; ++i) {
      TGameCar& car = Fixture.Add<TGameCar>();
      car.GetPosition().SetVector(testing::TileCentre(testing::kStreetSpacing * (2 + i), 10 + 3 * i, 2.0f));
      car.GetDirection().SetVector(i % 2 == 0 ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1));
    }
  }

  void Frame(bool withCollisions) {
    TGLCarGameWorld& world = Fixture.World;
    // Keep them driving and turning, or friction would park them after two seconds.
    for (int i = 0; i < kCars; ++i) {
      TGameCar& car = *world.CarByIndex(i);
      car.Accelerate(kFrameTime);
      car.Steer(i % 2 == 0, kFrameTime);
    }
    world.ExpireRoadContacts();
    if (withCollisions) Fixture.Collisions.CheckCollisions();
    world.Progress(kFrameTime);
    world.FollowGround(kFrameTime);
    Fixture.Clock.Advance(16);
  }
};

void RunFrames(benchmark::State& state, bool withCollisions) {
  TDrivingTown town;
  if (withCollisions) town.Fixture.Collisions.OnCollision = [](TSceneNode*, TSceneNode*) {};
  town.Frame(withCollisions);
  for (auto _ : state) town.Frame(withCollisions);
  state.counters["objects"] = town.Fixture.World.ObjectCount();
}

void BM_WorldStep(benchmark::State& state) { RunFrames(state, false); }
// The same frame with the collision check the game runs between the two halves of it.
void BM_WorldStepWithCollisions(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStepWithCollisions)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
