// A driver's decision alone, from a view made by hand: no world, no physics. On the top
// straight of a loop, another car just ahead in its way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/computer_driver.h"
#include "drivers/driver_skill.h"

namespace velmora {
namespace {

// A loop of one-tile road, rows 1 to 5 and columns 1 to 12; the top straight runs toward +Z.
TRacingLine Loop() {
  std::vector<TRoadCell> road;
  for (int c = 1; c <= 12; ++c) road.insert(road.end(), {{1, c}, {5, c}});
  for (int r = 2; r <= 4; ++r) road.insert(road.end(), {{r, 1}, {r, 12}});
  TRacingLine line;
  line.Build(TRoadGrid(road), {{1, 2}, {1, 12}, {5, 12}, {5, 1}, {1, 1}});
  return line;
}

// The car on the top straight, AOffset units right of the line (right is -X here), heading on.
TDriverView OnTheStraight(const TRacingLine& line, double offset, double speed) {
  TDriverView v;
  v.Racing = true;
  v.CarID = 1;
  v.DeltaTime = 1.0 / 60;
  v.Position = {100.0f - static_cast<float>(offset), 400.0f};
  v.Heading = {0, 1};
  v.Speed = speed;
  v.Target = 1;
  v.Spot = line.Locate(v.Position, v.Target);
  v.TargetPoint = line.Point(line.WaypointPoint(1));
  v.ToGo = line.Ahead(v.Spot.Distance, line.PointDistance(line.WaypointPoint(1)));
  v.MaxSpeed = 500;
  v.Deceleration = 400;
  v.SteerStep = 200.0 / 60;
  return v;
}

TSeenCar CarAhead(double ahead, double offset, double myOffset, double speed, bool fellow) {
  TSeenCar c;
  c.Id = 2;
  c.Ahead = ahead;
  c.Side = offset - myOffset;  // the driver heads along the line
  c.Apart = ahead;
  c.Speed = speed;
  c.Offset = offset;
  c.Fellow = fellow;
  return c;
}

TEST(DriverDecision, AStandingCarIsPassedOnTheRoadBesideItAMovingOneFollowed) {
  const TRacingLine line = Loop();
  ASSERT_TRUE(line.Usable()) << line.Problem();
  struct TCase {
    const char* Name;
    double MyOffset;
    TSeenCar Other;
    int Pedal;
    double AimLow, AimHigh;  // where the aim may lie, units right of the line
  };
  const TCase cases[] = {
      {"a player's standing car a little right: on past it, to its left", 0, CarAhead(40, 3, 0, 0, false), 1, -40, -15},
      {"a computer car standing there: passed closer", 0, CarAhead(40, 3, 0, 0, true), 1, -15, -5},
      {"on the left edge of the road: passed on its right", -40, CarAhead(40, -35, -40, 0, false), 1, -20, 0},
      {"a player's car crawling just ahead: brake behind it", 0, CarAhead(20, 0, 0, 100, false), -1, -40, 40},
      {"a car far ahead: nothing to do with it", 0, CarAhead(85, 0, 0, 0, false), 1, -30, 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TComputerDriver driver(1, DriverSkill(2));
    TDriverView view = OnTheStraight(line, c.MyOffset, 200);
    view.Cars[0] = c.Other;
    view.CarCount = 1;
    const TDrivingPlan plan = driver.Decide(view, line);
    EXPECT_FALSE(plan.PutBack);
    EXPECT_EQ(plan.Pedal, c.Pedal);
    const double aim = 100.0 - plan.Aim.x;
    EXPECT_GE(aim, c.AimLow);
    EXPECT_LE(aim, c.AimHigh);
  }
}

}  // namespace
}  // namespace velmora
