// What keeping replays and ghosts costs: recording a frame of 6 cars beside the world's own
// step, opening a 10-minute replay of 6 cars from disk and jumping to its middle, and a ghost's
// pose for a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "common/atomic_file.h"
#include "replay/ghost_lap.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "support/world_fixture.h"

namespace velmora {
namespace {

constexpr int kCars = 6;
constexpr double kFrameTime = 1.0 / 60;  // s

struct TSixCars {
  testing::TWorldFixture Fixture;
  TSixCars() {
    for (int i = 0; i < kCars; ++i) {
      TGameCar& car = Fixture.Add<TGameCar>();
      car.GetPosition().SetVector({10.0f * static_cast<float>(i), 0, 0});
    }
  }
  void Drive() {
    for (int i = 0; i < kCars; ++i) {
      TGameCar& car = *Fixture.World.CarByIndex(i);
      car.Accelerate(kFrameTime);
      car.Steer(true, kFrameTime);
    }
    Fixture.World.Progress(kFrameTime);
    Fixture.Clock.Advance(16);
  }
};

// A replay of kCars cars driving in circles for `minutes`.
TReplay CircleReplay(double minutes) {
  TReplay r;
  r.CourseHash = std::string(64, 'a');
  r.CourseName = "map1.dat";
  r.Laps = 10;
  for (int c = 0; c < kCars; ++c) r.Cars.push_back({1000001 + c, 1 + c % 3, "Car", c > 0});
  const auto frames = static_cast<size_t>(minutes * 60 * kReplaySampleRate);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < kCars; ++c) {
      const float a = static_cast<float>(f) * 0.01f + static_cast<float>(c);
      TCarState s;
      s.CarId = static_cast<float>(1000001 + c);
      s.PosX = 500 * std::cos(a);
      s.PosZ = 500 * std::sin(a);
      s.DirX = -std::sin(a);
      s.DirZ = std::cos(a);
      s.Speed = 150;
      s.LapCount = static_cast<float>(f / 1800);
      r.States.push_back(s);
    }
  }
  for (size_t lap = 1; lap * 60 < minutes * 60; ++lap) {
    for (int c = 0; c < kCars; ++c) {
      r.Events.push_back({static_cast<uint32_t>(lap * 60000), TReplayEventKind::Lap, 1000001 + c, 60000.0, ""});
    }
  }
  return r;
}

void BM_WorldStepOfSixCars(benchmark::State& state) {
  TSixCars cars;
  for (auto _ : state) cars.Drive();
}
BENCHMARK(BM_WorldStepOfSixCars);

// The same step with the replay recorder watching: the difference is the recording's cost.
void BM_WorldStepOfSixCarsRecorded(benchmark::State& state) {
  TSixCars cars;
  TReplay header;
  header.Laps = 10;
  auto recorder = std::make_unique<TReplayRecorder>(header, cars.Fixture.World);
  double time = 0;
  for (auto _ : state) {
    cars.Drive();
    time += kFrameTime;
    recorder->Sample(cars.Fixture.World, time);
    if (recorder->Full()) {
      // A fresh recording now and then, so the benchmark measures recording, not a full file.
      recorder = std::make_unique<TReplayRecorder>(header, cars.Fixture.World);
      time = 0;
    }
  }
}
BENCHMARK(BM_WorldStepOfSixCarsRecorded);

void BM_OpenTenMinuteReplayAndJumpToItsMiddle(benchmark::State& state) {
  const std::string file = "/tmp/velmora_bench_" + std::to_string(getpid()) + ".replay";
  const std::string bytes = EncodeReplay(CircleReplay(10));
  WriteFileAtomically(file, bytes);
  for (auto _ : state) {
    TReplayPlayer player(ReadReplayFile(file));
    player.SeekTo(player.Duration() / 2);
    benchmark::DoNotOptimize(player.Replay().StateAt(3, player.Time()));
    benchmark::DoNotOptimize(player.StandingsAt());
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["bytes_per_car_minute"] = static_cast<double>(bytes.size()) / (kCars * 10.0);
  std::remove(file.c_str());
}
BENCHMARK(BM_OpenTenMinuteReplayAndJumpToItsMiddle)->Unit(benchmark::kMillisecond);

void BM_GhostPoseForAFrame(benchmark::State& state) {
  TGhostLap ghost;
  for (int i = 0; i < 60 * kReplaySampleRate; ++i) ghost.Poses.push_back({static_cast<float>(i), 0, 0, 0, 0, 1, 100});
  double t = 0;
  for (auto _ : state) {
    t = std::fmod(t + kFrameTime, ghost.Duration());
    benchmark::DoNotOptimize(ghost.PoseAt(t));
  }
}
BENCHMARK(BM_GhostPoseForAFrame);

}  // namespace
}  // namespace velmora
