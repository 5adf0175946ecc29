// Driving must not touch the heap: five drivers run every frame beside the world.
#include <gtest/gtest.h>

#include "drivers/computer_cars.h"
#include "drivers/drivers_fixture.h"
#include "support/allocation_counter.h"
#include "world/race_step.h"

namespace velmora {
namespace {

TEST(DriverAllocation, FiveDriversDriveWithoutAllocating) {
  testing::TDriversFixture f;
  TDriverRoster roster(3);
  for (int i = 0; i < 5; ++i) roster.Take(AddComputerCar(f.World, ComputerCarBody(3, i))->GetId(), 1 + i % 3);
  f.World.StartRace();
  f.World.SetRaceState(RS_Running);
  long commands = 0;
  const TDrivingCommandSink sink = [&](int32_t id, uint8_t command, double dt) {
    ++commands;
    f.Apply(id, command, dt);
  };
  roster.DriveAll(f.World, sink, f.kFrameTime);  // the first frame reads the course

  long allocations = 0;
  for (int frame = 0; frame < 600; ++frame) {
    f.Clock.AdvanceSeconds(f.kFrameTime);
    StepRace(f.World, f.kFrameTime, [&](double dt) {
      const tests::TAllocationCounter count;
      roster.DriveAll(f.World, sink, dt);
      allocations += static_cast<long>(count.Count());
    });
  }
  EXPECT_GT(commands, 600);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace velmora
