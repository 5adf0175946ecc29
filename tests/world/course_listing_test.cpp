// The course list read on a thread of its own, within a bound on what it reads in all.
#include "world/course_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/content_hash.h"
#include "common/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const std::string kCourse = "!LAPS 2\n!GOALLINE 1,0\n!WAYPOINT 3,0\n-----\n";

TEST(CourseListingTest, StartsWithEveryFileUnreadAndFillsThemInInListOrder) {
  const tests::TTempFolder temp;
  const std::string data = temp.File("data") + "/";
  const std::string user = temp.File("user") + "/";
  fs::create_directories(data + "courses");
  fs::create_directories(user);
  std::ofstream(data + "map1.dat") << kCourse;
  for (const char* name : {"a", "b", "c"}) std::ofstream(user + name + ".dat") << "!NAME " << name << "!\n" << kCourse;

  TCourseListing listing(data, user);
  ASSERT_EQ(listing.Initial().size(), 4u);
  for (const TCourseEntry& entry : listing.Initial()) {
    EXPECT_EQ(entry.Status, kCourseReading);
    EXPECT_FALSE(entry.Ok()) << "nothing can be chosen before it is judged";
  }
  EXPECT_EQ(listing.Initial()[3].Name, "c");
  listing.WaitUntilDone();
  EXPECT_TRUE(listing.Done());
  const auto read = listing.TakeRead();
  ASSERT_EQ(read.size(), 4u);
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].first, i);
    EXPECT_TRUE(read[i].second.Ok()) << read[i].second.Status;
  }
  EXPECT_EQ(read[3].second.Name, "c!");
  EXPECT_TRUE(listing.TakeRead().empty()) << "each entry is handed over once";
}

// The bound counts what would be read: a course past it is listed with the reason, while a
// smaller one after it may still fit.
TEST(CourseListingTest, ReadsNoMoreThanItsBoundInAllAndSaysWhyOfTheRest) {
  const tests::TTempFolder temp;
  const std::string data = temp.File("data") + "/";
  const std::string user = temp.File("user") + "/";
  fs::create_directories(data + "courses");
  fs::create_directories(user);
  const std::string large = "!NAME Large\n" + kCourse + std::string(1000, 'P') + "\n";
  for (const char* name : {"1.dat", "2.dat", "3.dat"}) std::ofstream(user + name, std::ios::binary) << large;
  std::ofstream(user + "9.dat") << kCourse;
  const size_t bound = 2 * large.size() + kCourse.size();  // bytes

  const std::vector<TCourseEntry> list = ListCourses(data, user, bound);
  ASSERT_EQ(list.size(), 5u);  // map1.dat missing costs nothing
  EXPECT_TRUE(list[1].Ok());
  EXPECT_TRUE(list[2].Ok());
  EXPECT_FALSE(list[3].Ok());
  EXPECT_EQ(list[3].Status, "The course file " + user + "3.dat was not read: the list reads at most " +
                                std::to_string(bound) + " bytes of courses in all");
  EXPECT_TRUE(list[4].Ok()) << list[4].Status;

  // A guest looks the host's course up the same way and stops at the first match.
  EXPECT_EQ(FindCourseByHash(data, user, ContentHash(kCourse), bound), user + "9.dat");
  EXPECT_EQ(FindCourseByHash(data, user, ContentHash(large), bound), user + "1.dat");
  EXPECT_FALSE(FindCourseByHash(data, user, ContentHash(large), large.size() - 1)) << "beyond the bound";
  EXPECT_FALSE(FindCourseByHash(data, user, ContentHash("nothing")));
}

}  // namespace
}  // namespace velmora
