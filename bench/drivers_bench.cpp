// Five computer drivers deciding one frame each, in a race that goes on between the timed
// parts: only their decisions are on the clock (the thread's CPU time), not the world they
// drive in. On the small loop of the tests, and on the default course with its scenery and
// longer racing line.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "drivers/computer_cars.h"
#include "drivers/drivers_fixture.h"
#include "drivers/racing_line.h"
#include "world/race_step.h"

namespace velmora {
namespace {

constexpr int kDrivers = 5;

// The CPU time this thread has used, s: on a machine busy with other work, the time the
// drivers take is not the time the scheduler lets pass.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    StepRace(f.World, f.kFrameTime, [&](double dt) {
      const double start = ThreadSeconds();
      roster.DriveAll(f.World, sink, dt);
      state.SetIterationTime(ThreadSeconds() - start);
    });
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

// The racing line of a course of ASide x ASide tiles with 1,000 waypoints: all of it road with
// the waypoints strewn over it (AAllRoad), or a ring road round open ground with the waypoints
// along it. 997 x 997 tiles and a rim of one is about the largest box the route search takes.
void RacingLineBuild(benchmark::State& state, int ASide, bool AAllRoad) {
  std::vector<TRoadCell> road;
  std::vector<TRoadCell> chain;
  if (AAllRoad) {
    for (int r = 0; r < ASide; ++r) {
      for (int c = 0; c < ASide; ++c) road.push_back({r, c});
    }
    uint32_t seed = 1;
    for (int i = 0; i < 1000; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const int r = static_cast<int>((seed >> 8) % static_cast<uint32_t>(ASide));
      seed = seed * 1664525u + 1013904223u;
      chain.push_back({r, static_cast<int>((seed >> 8) % static_cast<uint32_t>(ASide))});
    }
  } else {
    for (int i = 0; i < ASide - 1; ++i) road.push_back({0, i});
    for (int i = 0; i < ASide - 1; ++i) road.push_back({i, ASide - 1});
    for (int i = ASide - 1; i > 0; --i) road.push_back({ASide - 1, i});
    for (int i = ASide - 1; i > 0; --i) road.push_back({i, 0});
    std::rotate(road.begin(), road.begin() + ASide / 2, road.end());
    for (size_t i = 0; i < road.size(); i += road.size() / 1000) chain.push_back(road[i]);
  }
  const TRoadGrid grid(road);
  for (auto _ : state) {
    TRacingLine line;
    line.Build(grid, chain);
    benchmark::DoNotOptimize(line.LapLength());
    state.counters["usable"] = line.Usable() ? 1 : 0;
  }
}

void BM_RacingLineAllRoad300(benchmark::State& state) { RacingLineBuild(state, 300, true); }
void BM_RacingLineRing1000(benchmark::State& state) { RacingLineBuild(state, 997, false); }

BENCHMARK(BM_RacingLineAllRoad300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RacingLineRing1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velmora
