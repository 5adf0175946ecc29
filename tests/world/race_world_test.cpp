// The race world: ids, lookups, car replacement, the race state machine and the count-down.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "scene/collision_manager.h"
#include "scene/scene.h"
#include "scene/terrain_height.h"
#include "world/race_world.h"

namespace velmora {
namespace {

// Drives one bare world through its public calls and checks what it reports back. The fixture
// hands the world a scene, collision manager, flat ground and manual clock, then records
// count-down seconds and state changes in two lists through the world's callbacks. Tests set a
// state or add cars, step the world with Frames or Progress, and compare the lists, lookups and
// positions with exact values. Setting a state is itself recorded, so a test that wants only the
// later changes must clear the list first.
struct WorldFixture : ::testing::Test {
  TScene scene;
  TCollisionManager collisions;
  TFlatTerrain terrain{0.0f};
  TManualClock clock;
  // Declared after the scene, manager, terrain and clock it points to, so it is destroyed before
  // them.
  TGLCarGameWorld world;
  std::vector<int> countDowns;
  std::vector<TRaceState> states;
  WorldFixture() {
    world.GLScene = &scene;
    world.CollisionManager = &collisions;
    world.TerrainRenderer = &terrain;
    world.Clock = &clock;
    world.OnCountDownEvent = [this](int s) { countDowns.push_back(s); };
    world.OnRaceStateChange = [this](TRaceState s) { states.push_back(s); };
  }
  // The static_cast holds because the object handed over was made as a TGameCar on the same line.
  // The world owns it from then on; the tests keep plain pointers.
  TGameCar* AddCar() { return static_cast<TGameCar*>(world.AddObject(std::make_unique<TGameCar>(&world))); }
  TGameObject* AddThing() { return world.AddObject(std::make_unique<TGameObject>(&world)); }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) world.Progress(dt);
  }
};

// Looks at a second world with nothing attached, not at the wired one of the fixture.
TEST_F(WorldFixture, NewWorldRunsWithoutRaisingAnything) {
  TGLCarGameWorld fresh;
  EXPECT_EQ(fresh.RaceState(), RS_Running);
  EXPECT_TRUE(fresh.RaceEnabled());
  EXPECT_EQ(fresh.NumOfLaps, 10);
  EXPECT_EQ(fresh.LocalPlayerCarID, -1);
  // Close to the largest float, so the starting value cannot be mistaken for a real height.
  EXPECT_GE(fresh.RoadHeight, 3.4e38);
  EXPECT_EQ(fresh.CountDownSeconds(), 0);
}

// The world already starts in RS_Running, so neither call changes the state, yet both must be
// reported.
TEST_F(WorldFixture, SettingTheSameStateRaisesTheEventAgain) {
  world.SetRaceState(RS_Running);
  world.SetRaceState(RS_Running);
  EXPECT_EQ(states, (std::vector<TRaceState>{RS_Running, RS_Running}));
}

TEST_F(WorldFixture, SixSecondCountDownInSixteenMillisecondFrames) {
  world.SetRaceState(RS_CountDown);
  // Entering RS_CountDown was recorded too; dropping it leaves just the change made when the time
  // runs out.
  states.clear();
  world.SetCountDownTime(6000);
  // 400 frames of 16 ms make 6.4 s, enough to pass the end. The first frame leaves 5984 ms, which
  // still counts as second 6, so seconds are rounded up and 0 is not reported.
  Frames(400, 0.016);
  EXPECT_EQ(countDowns, (std::vector<int>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(states, (std::vector<TRaceState>{RS_Running}));
  EXPECT_EQ(world.CountDownSeconds(), 0);
}

// StartCountDown(5) already stores 5 as the current second. The handler hears of changes from the
// stored value, so its first call is for 4.
TEST_F(WorldFixture, StartCountDownDoesNotRepeatItsOwnSecond) {
  world.SetRaceState(RS_Idle);
  world.StartCountDown(5);
  Frames(400, 0.016);
  EXPECT_EQ(countDowns, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(world.RaceState(), RS_Running);  // a count-down pending in RS_Idle starts the race
}

TEST_F(WorldFixture, LongFrameEndsTheCountDownWithoutTheSkippedSeconds) {
  world.SetRaceState(RS_CountDown);
  world.SetCountDownTime(6000);
  world.Progress(0.5);
  // After the first step 5500 ms are left, reported as 6. Ten more seconds jump past the end at
  // once: the race starts, and 5 to 1 are not made up for.
  world.Progress(10);
  EXPECT_EQ(countDowns, (std::vector<int>{6}));
  EXPECT_EQ(world.RaceState(), RS_Running);
}

TEST_F(WorldFixture, CountDownPausesWhileRunningAndResumesLater) {
  world.SetRaceState(RS_CountDown);
  world.SetCountDownTime(6000);
  Frames(10, 0.1);  // one second
  world.SetRaceState(RS_Running);
  const int pending = world.CountDownMs();
  // Five seconds of running would use up all that is left if the count-down were not held.
  Frames(50, 0.1);
  EXPECT_EQ(world.CountDownMs(), pending);
  world.SetRaceState(RS_Idle);
  // Ten seconds in RS_Idle are ample for the roughly five still pending.
  Frames(100, 0.1);
  EXPECT_EQ(world.RaceState(), RS_Running);
  EXPECT_LE(world.CountDownMs(), 0);
}

// The current second is stored along with the call to the handler, so with no handler
// CountDownSeconds stays 0 although time is passing.
TEST_F(WorldFixture, WithoutAHandlerNothingIsStored) {
  world.OnCountDownEvent = nullptr;
  world.SetRaceState(RS_CountDown);
  world.SetCountDownTime(3000);
  world.Progress(0.1);
  EXPECT_EQ(world.CountDownSeconds(), 0);
}

// A new id is the number of objects in the list plus one, not a running counter. With three
// objects and one removed, the next is 2 + 1 = 3, which b already has.
TEST_F(WorldFixture, IdsCountTheListAndMayRepeatAfterARemoval) {
  AddThing();                  // id 1
  TGameCar* a = AddCar();      // id 2
  TGameCar* b = AddCar();      // id 3
  EXPECT_EQ(a->GetId(), 2);
  EXPECT_EQ(b->GetId(), 3);
  world.RemoveCar(0);          // a goes; the list holds 2 objects
  TGameCar* c = AddCar();      // id 3 again
  EXPECT_EQ(c->GetId(), 3);
  EXPECT_EQ(world.CarByID(3), b);  // first in list order
  EXPECT_EQ(world.ObjectByID(3), b);
  EXPECT_EQ(world.CarByIndex(1), c);
  EXPECT_EQ(world.ObjectByID(2), nullptr);
}

// A car given another id is found by it, no longer by the old one unless another object has
// that id too, and the cars stay in id order.
TEST_F(WorldFixture, ACarGivenAnotherIdIsFoundByItInIdOrder) {
  AddThing();                  // id 1
  AddCar();                    // id 2
  TGameCar* b = AddCar();      // id 3
  world.RemoveCar(0);
  TGameCar* c = AddCar();      // id 3, as b
  // Both new ids are far above what counting gives, so they cannot clash with an object in the
  // list.
  world.SetCarId(b, 1000007);
  EXPECT_EQ(world.CarByID(1000007), b);
  EXPECT_EQ(world.ObjectByID(1000007), b);
  EXPECT_EQ(world.ObjectByID(3), c);
  world.SetCarId(c, 1000005);
  EXPECT_EQ(world.ObjectByID(3), nullptr);
  // c was added after b but now has the lower id, 1000005 against 1000007, so it comes first by
  // index.
  EXPECT_EQ(world.CarByIndex(0), c);
  EXPECT_EQ(world.CarByIndex(1), b);
}

TEST_F(WorldFixture, LookupsOutOfRangeFindNothing) {
  AddCar();
  // One car makes 0 the sole valid index; -1 and 1 are its nearest neighbours on either side.
  for (int i : {-1, 1, 100}) {
    EXPECT_EQ(world.CarByIndex(i), nullptr);
    world.RemoveCar(i);
  }
  EXPECT_EQ(world.CarCount(), 1);
  EXPECT_EQ(world.ChangeCarType(nullptr, 2), nullptr);
  // -1 is also the starting LocalPlayerCarID, so looking up an unset local player yields null.
  EXPECT_EQ(world.CarByID(-1), nullptr);
}

TEST_F(WorldFixture, ChangeCarTypeKeepsIdAndPlaceButMovesToTheEnd) {
  TGameCar* first = AddCar();
  TGameCar* second = AddCar();
  first->GetPosition().SetVector({10, 20, 30});
  first->GetDirection().SetVector({1, 0, 0});
  // Lap times and speed are made non-zero so that the zeros expected of the van prove they were
  // not carried over.
  first->LapTimes = {1000};
  first->FSpeed = 99;
  // Read before the swap, so the checks below need not touch the replaced car.
  const int id = first->GetId();
  TGameCar* van = world.ChangeCarType(first, kCarTypeVan);
  ASSERT_NE(van, nullptr);
  EXPECT_NE(dynamic_cast<TGameCarVan*>(van), nullptr);
  EXPECT_EQ(van->GetId(), id);
  EXPECT_EQ(van->FBody->Tag, id);
  EXPECT_EQ(van->Root().Position(), glm::vec3(10, 20, 30));
  EXPECT_EQ(van->Root().Direction(), glm::vec3(1, 0, 0));
  EXPECT_EQ(van->LapCount(), 0);
  EXPECT_EQ(van->FSpeed, 0);
  EXPECT_EQ(world.CarCount(), 2);
  EXPECT_EQ(world.CarByIndex(0), second);
  EXPECT_EQ(world.CarByIndex(1), van);
  EXPECT_EQ(collisions.BodyCount(), 2);  // the old body left the collision manager

  // Any other code is a sedan; 3 is a wagon.
  EXPECT_NE(dynamic_cast<TGameCarWagon*>(world.ChangeCarType(van, kCarTypeWagon)), nullptr);
  // The wagon took the van's place at the end of the list, so it is fetched by index; the van
  // pointer is stale by now.
  TGameCar* sedan = world.ChangeCarType(world.CarByIndex(1), 77);
  EXPECT_EQ(dynamic_cast<TGameCarWagon*>(sedan), nullptr);
  EXPECT_EQ(dynamic_cast<TGameCarVan*>(sedan), nullptr);
}

TEST_F(WorldFixture, ReplacementCarsStillReportLaps) {
  TGameCar* car = world.ChangeCarType(AddCar(), kCarTypeWagon);
  int laps = 0;
  // The handler is attached after the car was swapped, so the replacement must look it up when a
  // lap is reported.
  world.LapTimeEvent = [&](TGameCar* sender, float) { laps += sender == car ? 1 : 0; };
  car->OnLapTime(car, 1.0f);
  EXPECT_EQ(laps, 1);
}

TEST_F(WorldFixture, SnapshotAlwaysMovesTheFirstCar) {
  TGameCar* first = AddCar();
  AddCar();
  TCarState s;
  // Names the second car on purpose: the snapshot still lands on the first.
  s.CarId = 2;
  s.PosX = 5;
  s.PosY = 6;
  s.PosZ = 7;
  s.DirX = 1;
  s.Speed = 42;
  world.ApplyWorldSnapshot(s);
  EXPECT_EQ(first->Root().Position(), glm::vec3(5, 6, 7));
  EXPECT_EQ(first->Root().Direction(), glm::vec3(1, 0, 0));
  EXPECT_EQ(first->FSpeed, 42);
  TGLCarGameWorld empty;
  empty.ApplyWorldSnapshot(s);  // nothing to move, nothing breaks
}

TEST_F(WorldFixture, ObjectsStepOnlyWhileRunningOrFinished) {
  TGameCar* car = AddCar();
  // At 50 units/s along Z, one second of stepping would show as z = 50, so z = 0 proves the car
  // was held.
  car->FSpeed = 50;
  for (TRaceState s : {RS_Idle, RS_CountDown}) {
    world.SetRaceState(s);
    world.Progress(1);
    EXPECT_EQ(car->Root().Position().z, 0) << int(s);
  }
  world.SetRaceState(RS_Finished);
  world.Progress(1);
  EXPECT_NEAR(car->Root().Position().z, 50, 1e-4);
}

}  // namespace
}  // namespace velmora
