// Headless races on a small loop: robot drivers, a manual clock and 16 ms frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "scripted_driver.h"
#include "world/waypoint.h"
#include "course_fixture.h"

namespace velmora {
namespace {

constexpr uint32_t kFrameMs = 16;
constexpr double kFrameSeconds = 0.016;

struct LapEvent {
  TGameCar* Car;
  float Seconds;
  uint32_t Tick;  // the clock when it was raised
};

struct RaceFixture : testing::TCourseWorld {
  std::vector<std::unique_ptr<testing::TScriptedDriver>> drivers;
  std::vector<LapEvent> laps;
  std::vector<TRaceState> states;

  RaceFixture() {
    World.LapTimeEvent = [this](TGameCar* car, float seconds) { laps.push_back({car, seconds, Clock.TickCount()}); };
    World.OnRaceStateChange = [this](TRaceState s) { states.push_back(s); };
    World.OnCountDownEvent = [](int32_t) {};
  }

  void LoadLoop() { World.LoadMap(VELMORA_SOURCE_DIR "/tests/world/data/race_loop.dat"); }

  TGameCar* AddCar() {
    auto* car = static_cast<TGameCar*>(World.AddObject(std::make_unique<TGameCar>(&World)));
    drivers.push_back(std::make_unique<testing::TScriptedDriver>(*car));
    return car;
  }

  void Frame() {
    Clock.Advance(kFrameMs);
    for (const auto& driver : drivers) driver->Drive(kFrameSeconds);
    World.Progress(kFrameSeconds);
    World.FollowGround(kFrameSeconds);
  }

  // Lines the cars up and counts them down until the race runs.
  void StartAndCountDown() {
    World.StartRace();
    World.StartCountDown(3);
    for (int i = 0; i < 1000 && World.RaceState() != RS_Running; ++i) Frame();
    ASSERT_EQ(World.RaceState(), RS_Running);
    states.clear();
  }

  // Runs frames until `done` holds; false if it never does within the limit.
  template <class Done>
  bool RunUntil(Done done, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // Counts the race-state changes raised during each waypoint pass of `car`, and how many
  // cars had finished when it happened.
  struct Pass {
    int FinishedCars;
    int Events;
  };
  void WatchPasses(TGameCar* car, std::vector<Pass>& passes) {
    TNotifyEvent inner = car->OnWaypointPassed;
    car->OnWaypointPassed = [this, inner, &passes](TGameObject* sender) {
      const size_t before = states.size();
      inner(sender);
      int finished = 0;
      for (int i = 0; i < World.CarCount(); ++i) finished += World.CarByIndex(i)->LapCount() >= World.NumOfLaps;
      passes.push_back({finished, static_cast<int>(states.size() - before)});
    };
  }
};

TEST_F(RaceFixture, CarDrivesTwoLapsAndFinishes) {
  LoadLoop();
  ASSERT_EQ(World.NumOfLaps, 2);
  TGameCar* car = AddCar();
  World.LocalPlayerCarID = car->GetId();
  StartAndCountDown();

  // The lap clock starts when the car first crosses the goal line.
  ASSERT_TRUE(RunUntil([&] { return car->LapStartTime != 0; }));
  uint32_t lapStart = Clock.TickCount();
  EXPECT_EQ(car->LapStartTime, lapStart);
  EXPECT_EQ(car->NextWaypoint, 1);
  EXPECT_TRUE(World.Waypoints(1)->Active);  // the local player's arrow moved on
  EXPECT_FALSE(World.Waypoints(0)->Active);

  ASSERT_TRUE(RunUntil([&] { return World.RaceState() == RS_Finished; }));
  ASSERT_EQ(laps.size(), 2u);
  for (const LapEvent& lap : laps) {
    EXPECT_EQ(lap.Car, car);
    EXPECT_FLOAT_EQ(lap.Seconds, static_cast<float>((lap.Tick - lapStart) / 1000.0));
    EXPECT_GT(lap.Seconds, 5.0f);  // about 1600 units at 200 units/s
    lapStart = lap.Tick;
  }
  EXPECT_EQ(car->LapCount(), 2);
  EXPECT_EQ(car->LastLap(), laps[1].Tick - laps[0].Tick);
  EXPECT_EQ(states, std::vector<TRaceState>{RS_Finished});
  EXPECT_EQ(laps.back().Tick, Clock.TickCount());  // finished on the lap's own frame
}

TEST_F(RaceFixture, EveryFinishedCarRaisesTheFinishOnEveryPass) {
  LoadLoop();
  TGameCar* first = AddCar();
  TGameCar* second = AddCar();
  std::vector<Pass> passes;
  WatchPasses(first, passes);
  WatchPasses(second, passes);
  StartAndCountDown();

  // After the finish nobody can speed up, but both keep rolling round the loop.
  ASSERT_TRUE(RunUntil([&] {
    int bothFinished = 0;
    for (const Pass& p : passes) bothFinished += p.FinishedCars == 2;
    return bothFinished >= 4;
  }));
  for (const Pass& p : passes) EXPECT_EQ(p.Events, p.FinishedCars);
  EXPECT_EQ(first->LapCount(), 2);
  EXPECT_EQ(second->LapCount(), 2);
  EXPECT_EQ(World.RaceState(), RS_Finished);
  for (const TRaceState s : states) EXPECT_EQ(s, RS_Finished);

  // Each lap event named the car whose lap it was.
  int firstLaps = 0, secondLaps = 0;
  for (const LapEvent& lap : laps) (lap.Car == first ? firstLaps : secondLaps) += 1;
  EXPECT_EQ(firstLaps, 2);
  EXPECT_EQ(secondLaps, 2);
}

TEST_F(RaceFixture, LeftSideGridLinesUpFourCarsBesideTheGoal) {
  LoadLoop();
  ASSERT_EQ(World.GoalLine()->GridSide, 2);
  ASSERT_EQ(World.GoalLine()->Root().Position().x, 100);
  ASSERT_EQ(World.GoalLine()->Root().Position().z, 0);
  for (int i = 0; i < 4; ++i) {
    TGameCar* car = AddCar();
    car->FSpeed = 80;
    car->LapTimes = {1000};
    car->GetDirection().SetVector({1, 0, 0});
  }
  World.StartRace();
  EXPECT_EQ(World.RaceState(), RS_CountDown);
  const glm::vec2 grid[] = {{100, -100}, {90, -140}, {80, -100}, {70, -140}};
  for (int i = 0; i < 4; ++i) {
    const TGameCar* car = World.CarByIndex(i);
    EXPECT_EQ(glm::vec2(car->Root().Position().x, car->Root().Position().z), grid[i]) << i;
    EXPECT_EQ(car->Root().Direction(), glm::vec3(0, 0, 1)) << i;
    EXPECT_EQ(car->FSpeed, 0);
    EXPECT_EQ(car->LapCount(), 0);
  }
}

TEST_F(RaceFixture, WithoutAGoalLineStartRaceLeavesCarsWhereTheyAre) {
  LoadText("!WAYPOINT 3,3\n!WAYPOINT 1,1\n");
  TGameCar* car = AddCar();
  car->GetPosition().SetVector({37, 2, -55});  // on the ground: FollowGround has nothing to do
  car->FSpeed = 120;
  car->LapTimes = {3000, 2000};
  car->LapStartTime = 900;
  car->NextWaypoint = 1;
  World.StartRace();
  EXPECT_EQ(World.RaceState(), RS_CountDown);
  EXPECT_EQ(car->Root().Position(), glm::vec3(37, 2, -55));
  EXPECT_EQ(car->FSpeed, 0);
  EXPECT_EQ(car->LapCount(), 0);
  EXPECT_EQ(car->LapStartTime, 0);
  EXPECT_EQ(car->NextWaypoint, 0);
}

TEST_F(RaceFixture, StandingTextUsesTheDecimalSeparator) {
  AddCar();
  SetDecimalSeparatorForTesting('.');
  EXPECT_EQ(World.StandingText(0), "Car 0. Laps: 0 Last: 99999.999 Best: 99999.999\n\r");
  World.CarByIndex(0)->LapTimes = {62500, 1500};
  EXPECT_EQ(World.StandingText(0), "Car 0. Laps: 2 Last: 01.500 Best: 01.500\n\r");
  SetDecimalSeparatorForTesting(',');
  EXPECT_EQ(World.StandingText(0), "Car 0. Laps: 2 Last: 01,500 Best: 01,500\n\r");
  SetDecimalSeparatorForTesting('\0');
  EXPECT_EQ(World.StandingText(1), "");
}

TEST_F(RaceFixture, SingleWaypointNeverCountsALap) {
  LoadText("!LAPS 1\n!GOALLINE 0,0\n");
  TGameCar* car = AddCar();
  std::vector<Pass> passes;
  WatchPasses(car, passes);
  StartAndCountDown();
  // The driver keeps aiming at the only waypoint: it drives over it, turns, comes back.
  for (int i = 0; i < 3000; ++i) Frame();
  EXPECT_GT(passes.size(), 10u);
  EXPECT_EQ(car->NextWaypoint, 0);
  EXPECT_EQ(car->LapCount(), 0);
  EXPECT_EQ(car->LapStartTime, 0);
  EXPECT_TRUE(laps.empty());
  EXPECT_TRUE(states.empty());
}

TEST_F(RaceFixture, WithoutWaypointsNothingIsEverPassed) {
  LoadText("------\n");
  World.NumOfLaps = 0;
  TGameCar* car = AddCar();
  EXPECT_EQ(World.DistanceToWaypoint(car, 0), -1);
  car->FSpeed = 150;
  for (int i = 0; i < 500; ++i) Frame();
  EXPECT_GT(car->Root().Position().z, 100);  // it did move
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(World.RaceState(), RS_Running);
}

TEST_F(RaceFixture, NoLapsToDriveFinishesAtTheFirstPass) {
  LoadLoop();
  World.NumOfLaps = 0;
  TGameCar* first = AddCar();
  AddCar();
  std::vector<Pass> passes;
  WatchPasses(first, passes);
  WatchPasses(World.CarByIndex(1), passes);
  StartAndCountDown();
  ASSERT_TRUE(RunUntil([&] { return !passes.empty(); }));
  EXPECT_EQ(World.RaceState(), RS_Finished);
  // Every car has its zero laps, so each raises the finish.
  EXPECT_EQ(passes.front().Events, 2);
  EXPECT_EQ(states, (std::vector<TRaceState>{RS_Finished, RS_Finished}));
}

}  // namespace
}  // namespace velmora
