// One frame of the race must not touch the heap: with a dozen cars and a town of scenery it
// runs sixty times a second, and the allocator is the first thing to stutter.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "world/race_step.h"
#include "scene/bitmap_height_data.h"
#include "scene/terrain_renderer.h"
#include "support/allocation_counter.h"
#include "support/generated_course.h"
#include "support/grey_bmp.h"
#include "support/world_fixture.h"
#include "common/temp_folder.h"

namespace velmora {
namespace {

using testing::TileCentre;

constexpr int kCars = 8;
constexpr int kFrames = 300;
constexpr double kFrameTime = 0.016;  // s

struct WorldStepTest : ::testing::Test, testing::TWorldFixture {
  // A folder of the test's own: ctest runs this suite's tests side by side.
  tests::TTempFolder folder;
  std::string heightMapPath = folder.File("world_step_heights.bmp");
  std::unique_ptr<TBitmapHeightData> heights;
  TTerrainRenderer terrain;
  int reports = 0;

  WorldStepTest() {
    // Rolling ground from a real heightmap, so ground following runs the bilinear lookup.
    std::vector<std::vector<uint8_t>> rows(16, std::vector<uint8_t>(16));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) rows[y][x] = static_cast<uint8_t>((x * 13 + y * 7) % 32);
    }
    testing::WriteGreyBmp(heightMapPath, rows);
    heights = std::make_unique<TBitmapHeightData>(heightMapPath);
    terrain.HeightDataSource = heights.get();
    World.TerrainRenderer = &terrain;

    const testing::TTempCourseFile course(testing::GeneratedCourse(24, 24, 5));
    World.LoadMap(course.Path());
    for (int i = 0; i < kCars; ++i) Add<TGameCar>();
    Collisions.OnCollision = [this](TSceneNode*, TSceneNode*) { ++reports; };
  }

  // The cars start on the streets of rows 12 and 16, far from the goal line at the origin,
  // and drive away from it: no frame of the test passes a waypoint.
  void PlaceCars() {
    for (int i = 0; i < kCars; ++i) {
      TGameCar& car = *World.CarByIndex(i);
      car.GetPosition().SetVector(TileCentre(i % 2 == 0 ? 12 : 16, 2 + i, 2.0f));
      car.GetDirection().SetVector(i % 3 == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1));
      car.FSpeed = 40.0 * (i + 1);
      car.NextWaypoint = 0;
    }
  }

  void Step(int frame) {
    for (int i = 0; i < kCars; ++i) {
      TGameCar& car = *World.CarByIndex(i);
      car.Accelerate(kFrameTime);
      car.Steer((frame / 20 + i) % 2 == 0, kFrameTime);
    }
    StepRace(World, kFrameTime);
    Clock.Advance(16);
  }

  // The same drive twice: the first grows the collision buffers to what the drive needs,
  // the second is counted.
  long AllocationsOfADrive() {
    PlaceCars();
    for (int frame = 0; frame < kFrames; ++frame) Step(frame);
    PlaceCars();
    const tests::TAllocationCounter count;
    for (int frame = 0; frame < kFrames; ++frame) Step(frame);
    return static_cast<long>(count.Count());
  }
};

TEST_F(WorldStepTest, RacingFramesDoNotAllocate) {
  ASSERT_EQ(World.RaceState(), RS_Running);
  ASSERT_GT(World.ObjectCount(), 300);
  ASSERT_GT(World.WaypointCount(), 1);
  EXPECT_EQ(AllocationsOfADrive(), 0);
  // The drive did something: the cars moved, met the streets, and no lap was counted.
  EXPECT_GT(reports, kFrames);
  for (int i = 0; i < kCars; ++i) {
    EXPECT_EQ(World.CarByIndex(i)->LapCount(), 0);
    EXPECT_EQ(World.CarByIndex(i)->NextWaypoint, 0);
  }
  EXPECT_GT(glm::length(World.CarByIndex(kCars - 1)->Root().Position() - TileCentre(16, 2 + kCars - 1)), 100.0f);
}

TEST_F(WorldStepTest, CountDownFramesDoNotAllocate) {
  World.SetRaceState(RS_CountDown);
  World.StartCountDown(60);  // longer than the drive, so the lamps count down throughout
  int secondsLeft = 60;
  World.OnCountDownEvent = [&secondsLeft](int32_t s) { secondsLeft = s; };
  EXPECT_EQ(AllocationsOfADrive(), 0);
  EXPECT_EQ(World.RaceState(), RS_CountDown);
  EXPECT_LT(secondsLeft, 60);
}

}  // namespace
}  // namespace velmora
