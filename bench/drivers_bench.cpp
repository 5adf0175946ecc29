// Five computer drivers deciding one frame each, in a race that goes on between the timed
// parts: only their decisions are on the clock, not the world they drive in. On the small
// loop of the tests, and on the default course with its scenery and longer racing line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "drivers/computer_cars.h"
#include "drivers/drivers_fixture.h"

namespace velmora {
namespace {

constexpr int kDrivers = 5;

std::string CourseText(const char* name) {
  if (!name) return testing::kDriverLoop;
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FiveDriversOneFrame(benchmark::State& state, const char* course) {
  testing::TDriversFixture f(CourseText(course));
  TDriverRoster roster(1);
  for (int i = 0; i < kDrivers; ++i) roster.Take(AddComputerCar(f.World, ComputerCarBody(1, i))->GetId(), 1 + i % 3);
  f.World.StartRace();
  f.World.SetRaceState(RS_Running);
  const TDrivingCommandSink sink = [&f](int32_t id, uint8_t command, double dt) { f.Apply(id, command, dt); };
  for (auto _ : state) {
    f.Clock.AdvanceSeconds(f.kFrameTime);
    f.World.ExpireRoadContacts();
    f.Collisions.CheckCollisions();
    const auto start = std::chrono::steady_clock::now();
    roster.DriveAll(f.World, sink, f.kFrameTime);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    f.World.Progress(f.kFrameTime);
    f.World.FollowGround(f.kFrameTime);
    // The race goes on after the first car is home.
    if (f.World.RaceState() == RS_Finished) f.World.SetRaceState(RS_Running);
  }
  int laps = 0;
  for (int i = 0; i < f.World.CarCount(); ++i) laps += f.World.CarByIndex(i)->LapCount();
  state.counters["laps"] = laps;
}

void BM_FiveDriversOneFrame(benchmark::State& state) { FiveDriversOneFrame(state, nullptr); }
void BM_FiveDriversOneFrameOnMap1(benchmark::State& state) { FiveDriversOneFrame(state, "map1.dat"); }

BENCHMARK(BM_FiveDriversOneFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_FiveDriversOneFrameOnMap1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
}  // namespace velmora
