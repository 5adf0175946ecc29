// Driving must not touch the heap: five drivers run every frame beside the world.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "drivers/computer_cars.h"
#include "drivers/drivers_fixture.h"

// This binary's operator new counts, but only while a test asks it to.
namespace {
std::atomic<bool> GCounting{false};
std::atomic<long> GAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (GCounting.load(std::memory_order_relaxed)) GAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* const memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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
    f.World.ExpireRoadContacts();
    f.Collisions.CheckCollisions();
    GAllocations = 0;
    GCounting = true;
    roster.DriveAll(f.World, sink, f.kFrameTime);
    GCounting = false;
    allocations += GAllocations;
    f.World.Progress(f.kFrameTime);
    f.World.FollowGround(f.kFrameTime);
  }
  EXPECT_GT(commands, 600);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace velmora
