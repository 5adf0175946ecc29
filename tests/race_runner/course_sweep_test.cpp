// Computer drivers on courses they were never tuned on: every shipped course, each of them
// driven the other way round, and a loop whose waypoints skip a corner of a block of
// buildings. Every car must come home, and a car nobody drives, standing anywhere on the
// grid, must stop none of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "race_runner/course_variants.h"
#include "race_runner/headless_race.h"
#include "support/generated_course.h"

namespace velmora {
namespace {

struct TSweepCourse {
  std::string Name;
  std::unique_ptr<testing::TTempCourseFile> File;
  std::string Path;
};

std::vector<TSweepCourse> SweepCourses() {
  std::vector<TSweepCourse> courses;
  for (const std::string name : {"map1.dat", "courses/hairpin.dat", "courses/chicane.dat", "courses/figure_eight.dat"}) {
    const std::string path = std::string(VELMORA_SOURCE_DIR) + "/data/" + name;
    courses.push_back({name, nullptr, path});
    std::string flat = name.substr(name.find('/') + 1);
    auto reversed = std::make_unique<testing::TTempCourseFile>(testing::ReversedCourse(testing::ReadCourseText(path)),
                                                               "reversed_" + flat);
    const std::string reversedPath = reversed->Path();
    courses.push_back({name + " reversed", std::move(reversed), reversedPath});
  }
  courses.push_back({"block loop", nullptr, testing::BlockLoopPath()});
  return courses;
}

THeadlessRaceOptions OneLap(const std::string& path, uint32_t seed) {
  THeadlessRaceOptions o;
  o.HeightMap = std::string(VELMORA_SOURCE_DIR) + "/data/terrain2.bmp";
  o.Course = path;
  o.Drivers = 5;
  o.Laps = 1;
  o.Skill = 1 + static_cast<int32_t>(seed % 3);
  o.Seed = seed;
  return o;
}

void ExpectEveryCarHome(const THeadlessRaceResult& r, int drivers) {
  EXPECT_EQ(r.Failure, "");
  EXPECT_EQ(r.StuckCar, 0);
  ASSERT_EQ(r.Cars.size(), static_cast<size_t>(drivers));
  for (const THeadlessCarResult& car : r.Cars) EXPECT_TRUE(car.Finished) << "car " << car.CarID;
}

// A seed a course, each course another one and each seed at another skill: a handful of
// seeds in all, so the suite stays quick. The sweep over many seeds and three laps is
// scripts/race_courses.sh.
TEST(CourseSweep, EveryCarHomeOnEveryCourseBothWaysRound) {
  uint32_t seed = 0;
  for (const TSweepCourse& course : SweepCourses()) {
    ++seed;
    SCOPED_TRACE(course.Name + ", seed " + std::to_string(seed));
    ExpectEveryCarHome(RunHeadlessRace(OneLap(course.Path, seed)), 5);
  }
}

// A car that never moves (a player who does not drive) in each place of the grid: the
// computer car behind it, or beside it, gets past on the road and laps.
TEST(CourseSweep, AStandingCarInAnyGridSlotStopsNobody) {
  for (const char* name : {"map1.dat"}) {
    for (int slot = 0; slot <= 5; ++slot) {
      SCOPED_TRACE(std::string(name) + ", slot " + std::to_string(slot));
      THeadlessRaceOptions o = OneLap(std::string(VELMORA_SOURCE_DIR) + "/data/" + name, 3);
      o.StandingSlot = slot;
      ExpectEveryCarHome(RunHeadlessRace(o), 5);
    }
  }
}

}  // namespace
}  // namespace velmora
