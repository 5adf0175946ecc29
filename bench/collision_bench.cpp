// One collision check of a race: cars on the streets of a generated town, every body of the
// town registered. The static grid against the plain all-pairs check on the same scene.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "world/collision_response.h"
#include "support/generated_course.h"
#include "support/world_fixture.h"

namespace velmora {
namespace {

// A town of size × size tiles with `cars` cars standing on its streets. Built once per shape:
// loading 40,000 tiles takes a while.
struct TRaceTown {
  testing::TWorldFixture Fixture;
  long Reports = 0;

  TRaceTown(int size, int cars) {
    const testing::TTempCourseFile course(testing::GeneratedCourse(size, size, 1), "collision_bench.dat");
    Fixture.World.LoadMap(course.Path());
    const int streets = (size + testing::kStreetSpacing - 1) / testing::kStreetSpacing;
    for (int i = 0; i < cars; ++i) {
      TGameCar& car = Fixture.Add<TGameCar>();
      // Spread over the east-west streets, each at its own spot along the street.
      const int row = testing::kStreetSpacing * (i % streets);
      const int column = (i * size / cars + i % 3) % size;
      car.GetPosition().SetVector(testing::TileCentre(row, column, car.Root().Position().y));
    }
    Answer(false);
    // Grows the grid and the buffers, so the runs time the check alone.
    Fixture.Collisions.CheckCollisions();
  }

  // Counts the reports, and with `respond` also runs the game's collision response on them.
  void Answer(bool respond) {
    Reports = 0;
    if (respond) {
      Fixture.Collisions.OnCollision = [this](TSceneNode* a, TSceneNode* b) {
        ++Reports;
        CollisionManager1Collision(Fixture.World, a, b);
      };
    } else {
      Fixture.Collisions.OnCollision = [this](TSceneNode*, TSceneNode*) { ++Reports; };
    }
  }
};

TRaceTown& Town(int size, int cars) {
  static std::map<std::pair<int, int>, std::unique_ptr<TRaceTown>> towns;
  auto& town = towns[{size, cars}];
  if (!town) town = std::make_unique<TRaceTown>(size, cars);
  return *town;
}

template <void (TCollisionManager::*Check)(), bool Respond = false>
void RunChecks(benchmark::State& state) {
  TRaceTown& town = Town(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TCollisionManager& collisions = town.Fixture.Collisions;
  town.Answer(Respond);
  for (auto _ : state) (collisions.*Check)();
  state.counters["bodies"] = collisions.BodyCount();
  state.counters["reports/check"] = static_cast<double>(town.Reports) / static_cast<double>(state.iterations());
}

// The manager alone: the handler only counts.
void BM_CheckCollisions(benchmark::State& state) { RunChecks<&TCollisionManager::CheckCollisions>(state); }
void BM_CheckCollisionsAllPairs(benchmark::State& state) {
  RunChecks<&TCollisionManager::CheckCollisionsAllPairs>(state);
}
// The check as the game runs it, answering every report.
void BM_CheckCollisionsWithResponse(benchmark::State& state) {
  RunChecks<&TCollisionManager::CheckCollisions, true>(state);
}

// What one body coming or going costs the next check: the whole static grid again.
void BM_RebuildStaticGrid(benchmark::State& state) {
  TRaceTown& town = Town(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TCollisionManager& collisions = town.Fixture.Collisions;
  town.Answer(false);
  for (auto _ : state) {
    collisions.BodyChanged();
    collisions.CheckCollisions();
  }
}

// {tiles per side, cars}: a small course, and a large one of 40,000 tiles.
BENCHMARK(BM_CheckCollisions)->Args({30, 8})->Args({200, 32})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCollisionsAllPairs)->Args({30, 8})->Args({200, 32})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCollisionsWithResponse)->Args({30, 8})->Args({200, 32})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildStaticGrid)->Args({200, 32})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
