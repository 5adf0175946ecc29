// The headless race: whole races on the real courses, the same race from the same seed, and
// the ways a race cannot be run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "race_runner/headless_race.h"
#include "race_runner/race_report.h"
#include "support/generated_course.h"

namespace velmora {
namespace {

std::string CoursePath(const std::string& name) { return std::string(VELMORA_SOURCE_DIR) + "/data/" + name; }

THeadlessRaceOptions Options(const std::string& course, int drivers, int laps, int skill, uint32_t seed = 1) {
  THeadlessRaceOptions o;
  o.Course = course;
  o.Drivers = drivers;
  o.Laps = laps;
  o.Skill = skill;
  o.Seed = seed;
  o.HeightMap = std::string(VELMORA_SOURCE_DIR) + "/data/terrain2.bmp";
  return o;
}

// One lap with a full field on each course: every car home, none stuck, and the field
// close together. (Three laps at every skill are measured by scripts/race_courses.sh.)
TEST(HeadlessRace, AFullFieldFinishesALapOnEveryCourse) {
  for (const char* course : {"map1.dat", "courses/hairpin.dat", "courses/chicane.dat", "courses/figure_eight.dat"}) {
    SCOPED_TRACE(course);
    const THeadlessRaceResult r = RunHeadlessRace(Options(CoursePath(course), 5, 1, 2));
    EXPECT_EQ(r.Failure, "");
    ASSERT_EQ(r.Cars.size(), 5u);
    for (const THeadlessCarResult& car : r.Cars) {
      EXPECT_TRUE(car.Finished) << "car " << car.CarID;
      EXPECT_EQ(car.LapTimes.size(), 1u);
    }
    EXPECT_LE(r.Cars.back().TotalTime, 1.5 * r.Cars.front().TotalTime);
    EXPECT_TRUE(std::is_sorted(r.Cars.begin(), r.Cars.end(),
                               [](const auto& a, const auto& b) { return a.TotalTime < b.TotalTime; }));
  }
}

// Seed 5 sends four cars into the first corner side by side on these courses, and two of
// them end up caught in each other: every pedal is undone by the collision's bounce, so they
// stay there unless one waits while the other drives out.
TEST(HeadlessRace, CarsCaughtInEachOtherInTheFirstCornerPartAndFinish) {
  struct Case {
    const char* Course;
    int Skill;
  };
  for (const Case& c : {Case{"courses/hairpin.dat", 2}, Case{"courses/figure_eight.dat", 1}}) {
    SCOPED_TRACE(c.Course);
    const THeadlessRaceResult r = RunHeadlessRace(Options(CoursePath(c.Course), 5, 1, c.Skill, 5));
    EXPECT_EQ(r.Failure, "");
    EXPECT_EQ(r.StuckCar, 0);
    EXPECT_TRUE(std::all_of(r.Cars.begin(), r.Cars.end(), [](const THeadlessCarResult& car) { return car.Finished; }));
  }
}

TEST(HeadlessRace, SkillThreeLapsFasterThanSkillOne) {
  const THeadlessRaceResult careful = RunHeadlessRace(Options(CoursePath("map1.dat"), 1, 2, 1));
  const THeadlessRaceResult fast = RunHeadlessRace(Options(CoursePath("map1.dat"), 1, 2, 3));
  ASSERT_EQ(careful.Failure, "");
  ASSERT_EQ(fast.Failure, "");
  EXPECT_LT(fast.Cars[0].BestLap, careful.Cars[0].BestLap);
}

TEST(HeadlessRace, TheSameSeedGivesTheSameRaceToTheByte) {
  const THeadlessRaceOptions o = Options(CoursePath("courses/figure_eight.dat"), 3, 1, 2, 42);
  const std::string first = RaceReportJson(o, RunHeadlessRace(o));
  const std::string second = RaceReportJson(o, RunHeadlessRace(o));
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("\"finished\": true"), std::string::npos);
}

TEST(HeadlessRace, CoursesThatCannotBeRacedAreRefusedWithTheReason) {
  const testing::TTempCourseFile noGoal("!WAYPOINT 1,1\n---\n", "no_goal.dat");
  const testing::TTempCourseFile goalOnly("!GOALLINE 1,0\n---\n", "goal_only.dat");
  struct Case {
    std::string Course;
    std::string Reason;
  };
  for (const Case& c : {Case{"/nonexistent/course.dat", "Cannot open the course file /nonexistent/course.dat"},
                        Case{noGoal.Path(), "has no goal line"}, Case{goalOnly.Path(), "no waypoint after the goal"}}) {
    SCOPED_TRACE(c.Course);
    try {
      RunHeadlessRace(Options(c.Course, 1, 1, 2));
      ADD_FAILURE() << "raced";
    } catch (const THeadlessRaceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
  }
}

// The goal line inside a yard walled in by buildings: no way leads out to the waypoint, so
// computer drivers cannot race the course, and the runner says why before any car starts.
TEST(HeadlessRace, ACourseNoCarCanGetRoundIsRefused) {
  const testing::TTempCourseFile walled(
      "!GOALLINE 2,2\n!CARPOS L\n!WAYPOINT 8,2\n"
      "*****\n"
      "*   *\n"
      "*-- *  -----\n"
      "*   *\n"
      "*****\n",
      "walled.dat");
  try {
    RunHeadlessRace(Options(walled.Path(), 1, 1, 2));
    ADD_FAILURE() << "raced";
  } catch (const THeadlessRaceError& e) {
    EXPECT_NE(std::string(e.what()).find("Computer drivers cannot race the course " + walled.Path() +
                                         ": no car can get from the goal line at 2,2 to waypoint 1 at 8,2"),
              std::string::npos)
        << e.what();
  }
}

// Off the grid from a standstill no car gains ten units along the route within 0.1 s: the
// race ends there and names the car that made no progress.
TEST(HeadlessRace, ACarWithoutProgressEndsTheRaceAsStuck) {
  THeadlessRaceOptions o = Options(CoursePath("courses/chicane.dat"), 1, 1, 2);
  o.StuckAfter = 0.1;
  const THeadlessRaceResult r = RunHeadlessRace(o);
  ASSERT_EQ(r.Cars.size(), 1u);
  EXPECT_FALSE(r.Cars[0].Finished);
  EXPECT_EQ(r.StuckCar, r.Cars[0].CarID);
  EXPECT_NE(r.Failure.find("is stuck: no progress along the route for 0.1 s"), std::string::npos) << r.Failure;
  EXPECT_LT(r.RaceTime, 1.0);
}

// A square loop with waypoints only at its corners, 2,000 units apart: a car takes longer
// than StuckAfter from one to the next, but gets on all the while, so it is not stuck.
TEST(HeadlessRace, AFastCarBetweenFarWaypointsIsNotStuck) {
  std::string course = "!GOALLINE 10,0\n!CARPOS L\n!WAYPOINT 20,0\n!WAYPOINT 20,20\n!WAYPOINT 0,20\n!WAYPOINT 0,0\n";
  const std::string side = "|" + std::string(19, ' ') + "|\n";
  course += std::string(21, '-') + "\n";
  for (int i = 0; i < 19; ++i) course += side;
  course += std::string(21, '-') + "\n";
  const testing::TTempCourseFile square(course, "far_corners.dat");
  THeadlessRaceOptions o = Options(square.Path(), 2, 1, 3);
  o.StuckAfter = 3;
  const THeadlessRaceResult r = RunHeadlessRace(o);
  EXPECT_EQ(r.Failure, "");
  EXPECT_TRUE(std::all_of(r.Cars.begin(), r.Cars.end(), [](const THeadlessCarResult& car) { return car.Finished; }));
}

}  // namespace
}  // namespace velmora
