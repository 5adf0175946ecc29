// Two computer cars meeting nose to nose on a one-tile road: the stub of a loop that the lap
// drives in and out again, one car coming out as the other goes in. Whatever their places
// across the road and the distance between them (touching nose to nose too), both get past
// each other and on.
#include <gtest/gtest.h>

#include <string>

#include "drivers/computer_cars.h"
#include "drivers/driver_roster.h"
#include "drivers_fixture.h"

namespace velmora {
namespace {

using testing::TDriversFixture;

// The loop of the drivers' fixture with a stub down from its bottom straight; the lap goes to
// the stub's end (waypoint 3) and back.
const char* const kStubLoop =
    "!GOALLINE 4,1\n!CARPOS L\n!WAYPOINT 9,1\n!WAYPOINT 9,6\n!WAYPOINT 5,12\n!WAYPOINT 1,6\n!WAYPOINT 1,1\n"
    "P\n ---------\n |       |\n |       |\n |       |\n |       |\n ---------\n"
    "     |\n     |\n     |\n     |\n     |\n     |\n";

TEST(ComputerDriverHeadOn, TwoCarsFacingEachOtherOnAOneTileRoadBothGetPast) {
  constexpr float kStubZ = 500;         // units: the stub's middle line
  // Less than the 14 s after which a car that gets nowhere is set back on the line: the two
  // must sort it out between them.
  constexpr int kMaxFrames = 12 * 60;
  for (const float outX : {709.0f, 712.0f, 716.0f, 1000.0f}) {
    for (const float outSide : {-20.0f, 0.0f, 20.0f}) {
      for (const float inSide : {-20.0f, 0.0f, 20.0f}) {
        SCOPED_TRACE("coming out at X " + std::to_string(outX) + ", " + std::to_string(outSide) +
                     " units aside; going in " + std::to_string(inSide) + " units aside");
        TDriversFixture f(kStubLoop);
        TDriverRoster roster(1);
        TGameCar* out = AddComputerCar(f.World, kCarTypeSedan);
        TGameCar* in = AddComputerCar(f.World, kCarTypeWagon);
        roster.Take(out->GetId(), 2);
        roster.Take(in->GetId(), 2);
        f.World.StartRace();
        f.World.SetRaceState(RS_Running);
        const float y = out->Root().Position().y;
        out->GetPosition().SetVector({outX, y, kStubZ + outSide});
        out->GetDirection().SetVector({-1, 0, 0});
        out->NextWaypoint = 4;
        in->GetPosition().SetVector({700, y, kStubZ + inSide});
        in->GetDirection().SetVector({1, 0, 0});
        in->NextWaypoint = 3;
        const TDrivingCommandSink sink = [&](int32_t id, uint8_t command, double dt) { f.Apply(id, command, dt); };
        int frame = 0;
        for (; frame < kMaxFrames && (out->NextWaypoint == 4 || in->NextWaypoint == 3); ++frame) {
          f.Frame(roster, sink);
          f.World.SetRaceState(RS_Running);
        }
        EXPECT_NE(out->NextWaypoint, 4) << "the car coming out never got out";
        EXPECT_NE(in->NextWaypoint, 3) << "the car going in never reached the stub's end";
      }
    }
  }
}

}  // namespace
}  // namespace velmora
