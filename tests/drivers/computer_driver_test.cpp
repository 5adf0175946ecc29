// Computer drivers: they race round a course through the player's commands alone, wait for
// the start, can be handed any car and give it back, and back out of a wall.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "drivers/computer_cars.h"
#include "drivers/drivers_fixture.h"

namespace velmora {
namespace {

using testing::TDriversFixture;

struct TCommand {
  int32_t Car;
  uint8_t Command;
  bool operator==(const TCommand&) const = default;
};

struct ComputerDriverTest : ::testing::Test, TDriversFixture {
  TDriverRoster roster{7};
  std::vector<int32_t> ids;

  void AddCars(int count, int skill = 2) {
    for (int i = 0; i < count; ++i) {
      ids.push_back(AddComputerCar(World, ComputerCarBody(7, i))->GetId());
      roster.Take(ids.back(), skill);
    }
    World.StartRace();
    World.SetRaceState(RS_Running);
  }
};

TEST_F(ComputerDriverTest, ThreeCarsLapTheLoopWithThePlayersCommandsOnly) {
  AddCars(3);
  std::array<int, 4> counts{};
  const TDrivingCommandSink sink = [&](int32_t id, uint8_t command, double dt) {
    ASSERT_LT(command, counts.size());
    ++counts[command];
    Apply(id, command, dt);
  };
  // Two laps of this loop take a careful driver well under a minute.
  for (int frame = 0; frame < 90 * 60; ++frame) {
    Frame(roster, sink);
    bool done = true;
    for (const int32_t id : ids) done = done && World.CarByID(id)->LapCount() >= 2;
    if (done) break;
    World.SetRaceState(RS_Running);  // the first car home must not stop the others
  }
  for (const int32_t id : ids) EXPECT_GE(World.CarByID(id)->LapCount(), 2) << "car " << id;
  // It steers both ways round the corners and brakes for them.
  for (const int count : counts) EXPECT_GT(count, 0);
}

TEST_F(ComputerDriverTest, ACarWhoseCommandsAreLostDoesNotMove) {
  AddCars(2);
  const glm::vec3 before = World.CarByID(ids[0])->Root().Position();
  int given = 0;
  const TDrivingCommandSink nowhere = [&](int32_t, uint8_t, double) { ++given; };
  for (int frame = 0; frame < 300; ++frame) Frame(roster, nowhere);
  EXPECT_GT(given, 0);
  const glm::vec3 after = World.CarByID(ids[0])->Root().Position();
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.z, before.z);
}

TEST_F(ComputerDriverTest, DriversWaitForTheStart) {
  AddCars(2);
  World.SetCountDownTime(3000);
  World.SetRaceState(RS_CountDown);
  std::vector<TCommand> given;
  const TDrivingCommandSink sink = [&](int32_t id, uint8_t command, double dt) {
    given.push_back({id, command});
    Apply(id, command, dt);
  };
  for (int frame = 0; frame < 2 * 60; ++frame) Frame(roster, sink);
  EXPECT_TRUE(given.empty());
  for (int frame = 0; frame < 2 * 60; ++frame) Frame(roster, sink);
  EXPECT_EQ(World.RaceState(), RS_Running);
  EXPECT_FALSE(given.empty());
}

TEST_F(ComputerDriverTest, CarsAreHandedOverAndTakenBackByTheirIds) {
  AddCars(3);
  std::vector<TCommand> given;
  const TDrivingCommandSink sink = [&](int32_t id, uint8_t command, double) { given.push_back({id, command}); };
  const auto carsDriven = [&] {
    given.clear();
    roster.DriveAll(World, sink, kFrameTime);
    std::vector<int32_t> cars;
    for (const TCommand& c : given) {
      if (std::find(cars.begin(), cars.end(), c.Car) == cars.end()) cars.push_back(c.Car);
    }
    return cars;
  };
  EXPECT_EQ(carsDriven(), ids);

  roster.Release(ids[1]);
  roster.Take(ids[0], 3);  // a new driver for a car already driven, not a second one
  roster.Take(9999, 2);    // no such car: nothing to drive
  EXPECT_EQ(roster.Count(), 3);
  EXPECT_FALSE(roster.Drives(ids[1]));
  EXPECT_EQ(carsDriven(), (std::vector<int32_t>{ids[0], ids[2]}));

  // Another machine taking the cars over with the same seed drives them the same way.
  TDriverRoster other(7);
  other.Take(ids[0], 3);
  other.Take(ids[2], 2);
  std::vector<TCommand> mine;
  roster.DriveAll(World, [&](int32_t id, uint8_t c, double) { mine.push_back({id, c}); }, kFrameTime);
  std::vector<TCommand> theirs;
  other.DriveAll(World, [&](int32_t id, uint8_t c, double) { theirs.push_back({id, c}); }, kFrameTime);
  EXPECT_EQ(mine, theirs);
}

// The loop with a row of buildings just inside the top straight, and the car set down off the
// road behind it, facing it with the road beyond: it drives into the wall, must notice and
// back out turning away, and when no try gets it round (the row is long) it is put back on the
// racing line and laps.
TEST(ComputerDriverWall, ADriverHeldByAWallBacksOutAndIsPutBackOnTheLine) {
  std::string course = testing::kDriverLoop;
  course.replace(course.find(" |       |\n"), 11, " |*******|\n");
  TDriversFixture f(course);
  TDriverRoster roster(1);
  TGameCar* car = AddComputerCar(f.World, kCarTypeSedan);
  const int32_t id = car->GetId();
  roster.Take(id, 2);
  f.World.StartRace();
  f.World.SetRaceState(RS_Running);
  car->GetPosition().SetVector({320, car->Root().Position().y, 500});
  car->GetDirection().SetVector({-1, 0, 0});
  bool recovered = false;
  bool reversed = false;
  const TDrivingCommandSink sink = [&](int32_t c, uint8_t command, double dt) { f.Apply(c, command, dt); };
  for (int frame = 0; frame < 60 * 60 && car->LapCount() < 1; ++frame) {
    f.Frame(roster, sink);
    recovered = recovered || roster.Driver(0).Recovering();
    reversed = reversed || (recovered && car->FSpeed < -30);
    f.World.SetRaceState(RS_Running);
  }
  EXPECT_TRUE(recovered);
  EXPECT_TRUE(reversed);
  EXPECT_GE(car->LapCount(), 1);
}

// A long straight with a player's car (nobody here drives it) crawling along it in the
// computer car's path: the computer car comes up fast, passes it on the road beside it, and
// never touches it (a touch would throw the player's car back).
TEST(ComputerDriverTraffic, APlayersSlowCarIsPassedWithoutContact) {
  const std::string course =
      "!GOALLINE 2,1\n!CARPOS L\n!WAYPOINT 19,1\n!WAYPOINT 19,4\n!WAYPOINT 1,4\n!WAYPOINT 1,1\n"
      "P\n -------------------\n |                 |\n |                 |\n -------------------\n";
  for (const double offset : {-10.0, 0.0, 10.0}) {
    SCOPED_TRACE("player's car " + std::to_string(offset) + " units beside the computer car's path");
    TDriversFixture f(course);
    TGameCar* player = AddComputerCar(f.World, kCarTypeVan);
    TGameCar* car = AddComputerCar(f.World, kCarTypeSedan);
    TDriverRoster roster(1);
    roster.Take(car->GetId(), 3);
    f.World.StartRace();
    f.World.SetRaceState(RS_Running);
    constexpr double kCrawl = 60.0;  // units/s
    const glm::vec3 start = car->Root().Position();
    player->GetPosition().SetVector({start.x + static_cast<float>(offset), start.y, start.z + 250});
    player->GetDirection().SetVector({0, 0, 1});
    const TDrivingCommandSink sink = [&](int32_t id, uint8_t command, double dt) { f.Apply(id, command, dt); };
    int contacts = 0;
    for (int frame = 0; frame < 8 * 60; ++frame) {
      player->FSpeed = kCrawl;
      f.Frame(roster, sink);
      contacts += player->FSpeed != kCrawl ? 1 : 0;
    }
    EXPECT_EQ(contacts, 0);
    EXPECT_GT(car->Root().Position().z, player->Root().Position().z + 50);  // past it
  }
}

}  // namespace
}  // namespace velmora
