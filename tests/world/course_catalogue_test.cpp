// The courses a player can choose, from the game's data folder and the player's own.
#include "world/course_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/content_hash.h"
#include "common/temp_folder.h"
#include "world/course_reload.h"
#include "world/race_world.h"

namespace velmora {
namespace {

// Checks how courses are found, described, refused and identified, using real files in a temporary
// folder. Each test writes files into the fixture's data and user folders, lets ListCourses,
// ReadCourse, DescribeCourseFile or CourseIdentity look at them, and compares the entries with
// what was written. Two tests also load courses into a world, so that listing and loading stay in
// step on names, limits and bytes. The last test reads the game's own data folder instead.
const std::string kSmallCourse = "!LAPS 4\n!GOALLINE 1,0\n!WAYPOINT 3,0\n-----\n";

class CourseCatalogueTest : public ::testing::Test {
 protected:
  // Both paths end in a slash because the tests append file names to them directly. User courses
  // lie straight in their folder, while the data folder keeps its extra ones under "courses".
  void SetUp() override {
    Data = Temp.File("data") + "/";
    User = Temp.File("user") + "/";
    std::filesystem::create_directories(Data + "courses");
    std::filesystem::create_directories(User);
  }
  // Binary mode keeps line breaks exactly as given, which the hash and byte comparisons rely on.
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it.
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  tests::TTempFolder Temp;
  std::string Data;
  std::string User;
};

TEST_F(CourseCatalogueTest, ListsTheDefaultCourseFirstThenDataCoursesThenTheUsersByFileName) {
  Write(Data + "map1.dat", kSmallCourse);
  Write(Data + "courses/b.dat", kSmallCourse);
  Write(Data + "courses/a.dat", "!NAME  Long\tLoop  \n" + kSmallCourse);
  Write(Data + "courses/notes.txt", kSmallCourse);
  Write(User + "mine.dat", "!LAPS 7\n!GOALLINE 0,0\n!WAYPOINT 1,0\n--\n");

  const std::vector<TCourseEntry> list = ListCourses(Data, User);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(FormatCourseLine(list[0]), Data + "map1.dat\tmap1\t4\tok");
  // A `!NAME` directive names the course, control characters shown as spaces.
  EXPECT_EQ(FormatCourseLine(list[1]), Data + "courses/a.dat\tLong Loop\t4\tok");
  EXPECT_EQ(list[2].Name, "b");
  EXPECT_EQ(FormatCourseLine(list[3]), User + "mine.dat\tmine\t7\tok");
  EXPECT_EQ(list[3].Hash, ContentHash("!LAPS 7\n!GOALLINE 0,0\n!WAYPOINT 1,0\n--\n"));
}

TEST_F(CourseCatalogueTest, AFileDroppedIntoTheUserFolderShowsAtTheNextLook) {
  Write(Data + "map1.dat", kSmallCourse);
  EXPECT_EQ(ListCourses(Data, User).size(), 1u);
  Write(User + "new.dat", kSmallCourse);
  EXPECT_EQ(ListCourses(Data, User).back().Name, "new");
  // A missing user folder gives no entries and no error.
  EXPECT_EQ(ListCourses(Data, Temp.File("nowhere") + "/").size(), 1u);
}

TEST_F(CourseCatalogueTest, ACourseTheGameWouldNotRaceIsListedWithItsReason) {
  // map1.dat is missing: it is still listed, as the course a game would start on.
  Write(User + "huge.dat", "!GOALLINE 0,0\n" + std::string(kMaxCourseObjects + 1, 'P') + "\n");
  // Blanks alone would place nothing, so the size, one byte over the limit, is the only ground for
  // refusal.
  Write(User + "toolarge.dat", std::string(kMaxCourseFileBytes + 1, ' '));
  std::filesystem::create_directories(User + "folder.dat");

  const std::vector<TCourseEntry> list = ListCourses(Data, User);
  ASSERT_EQ(list.size(), 4u);
  struct TCase {
    const TCourseEntry& Entry;
    std::string Reason;
  };
  // After the default course the user's files come by name: folder.dat, huge.dat, toolarge.dat. A
  // folder is listed too, but fails on opening just like the missing map1.dat.
  for (const TCase& c : {TCase{list[0], "Cannot open the course file"}, TCase{list[1], "Cannot open the course file"},
                         TCase{list[2], "more than 100000 tiles and waypoints"},
                         TCase{list[3], "larger than 4096 KiB"}}) {
    EXPECT_FALSE(c.Entry.Ok()) << c.Entry.File;
    EXPECT_EQ(c.Entry.Laps, 0);
    EXPECT_NE(c.Entry.Status.find(c.Reason), std::string::npos) << c.Entry.Status;
    EXPECT_NE(c.Entry.Status.find(c.Entry.File), std::string::npos) << c.Entry.Status;
  }
}

// Files the loader takes but that would race as an empty field or never count a lap: they
// say why, cannot be chosen, and a game named onto one still loads it.
TEST_F(CourseCatalogueTest, ACourseThatCountsNoLapOrPlacesNothingIsNotRaceable) {
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
  struct TCase {
    const char* File;
    std::string Bytes;
    const char* Reason;  // "" for a raceable course
  };
  const TCase cases[] = {
      {"garbage.dat", garbage, "has no goal line"},
      {"halfwritten.dat", "!LAPS 2\n!WAYPOINT 3,0\n-----\n", "has no goal line"},
      {"goallast.dat", "!WAYPOINT 3,0\n!GOALLINE 1,0\n-----\n", "has no waypoint after its goal line"},
      {"goalonly.dat", "!GOALLINE 1,0\n-----\n", "has no waypoint after its goal line"},
      {"empty.dat", "!GOALLINE 1,0\n!WAYPOINT 3,0\n     \n", "places nothing on its grid"},
      {"trees.dat", "!GOALLINE 1,0\n!WAYPOINT 3,0\nPP\n", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = User + c.File;
    Write(path, c.Bytes);
    const TReadCourse course = ReadCourse(path);
    EXPECT_EQ(course.Entry.Ok(), c.Reason[0] == '\0');
    if (c.Reason[0] != '\0') {
      EXPECT_EQ(course.Entry.Status, "The course file " + path + " " + c.Reason);
      EXPECT_EQ(course.Entry.Laps, 0);
    }
    EXPECT_TRUE(course.Summary.has_value()) << "the loader takes it";
    EXPECT_FALSE(course.Bytes.empty());
  }
}

// A large course is listed with a picture of a few kilobytes, not its grid.
TEST_F(CourseCatalogueTest, AListedCourseKeepsASmallPictureOfItsRoad) {
  std::string bytes = "!GOALLINE 150,199\n!WAYPOINT 3,0\n";
  for (int row = 0; row < 200; ++row) bytes += (row == 199 ? std::string(200, '-') : std::string(199, 'P') + "|") + "\n";
  Write(User + "big.dat", bytes);
  const TCourseEntry entry = DescribeCourseFile(User + "big.dat");
  ASSERT_NE(entry.Picture, nullptr);
  const TCourseSummary& picture = *entry.Picture;
  ASSERT_EQ(picture.Grid.size(), 50u);  // 4 cells of the course per cell of the picture
  for (const std::string& row : picture.Grid) {
    ASSERT_EQ(row.size(), 50u);
    EXPECT_EQ(row.back(), '-') << "the road down the last column";
  }
  EXPECT_EQ(picture.Grid.back(), std::string(50, '-'));
  EXPECT_EQ(picture.Grid.front().front(), ' ') << "trees are no road";
  ASSERT_TRUE(picture.GoalLine);
  EXPECT_EQ(picture.GoalLine->Column, 37);
  EXPECT_EQ(picture.GoalLine->Row, 49);
}

// A file name may hold any byte but '/' and NUL: each course still takes one line of four fields.
TEST_F(CourseCatalogueTest, CourseLinesEscapeWhatWouldBreakThem) {
  const std::string odd = User + "tab\there\nnew\\line.dat";
  Write(odd, kSmallCourse);
  const std::vector<TCourseEntry> list = ListCourses(Data, User);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(FormatCourseLine(list[1]), User + "tab\\there\\nnew\\\\line.dat\ttab\\there\\nnew\\\\line\t4\tok");
  EXPECT_EQ(EscapeCourseField(std::string("a\rb\x01\x7f", 5)), "a\\rb\\x01\\x7f");
}

TEST_F(CourseCatalogueTest, TheLoaderRefusesWhatTheListRefusesAndSkipsTheNameLine) {
  TGLCarGameWorld world;
  // A name holding directive words places nothing and sets nothing.
  Write(User + "named.dat", "!NAME LAPS 2 WAYPOINT 5,5 GOALLINE 9,9\n!GOALLINE 1,0\n--\n");
  // The file has no `!LAPS` line, so 3 must survive the load; a 2 would mean the name had been
  // read as a directive.
  world.NumOfLaps = 3;
  world.LoadMap(User + "named.dat");
  EXPECT_EQ(world.WaypointCount(), 1);
  EXPECT_EQ(world.NumOfLaps, 3);
  EXPECT_EQ(DescribeCourseFile(User + "named.dat").Name, "LAPS 2 WAYPOINT 5,5 GOALLINE 9,9");

  Write(User + "toolarge.dat", "!GOALLINE 0,0\n" + std::string(kMaxCourseFileBytes, ' '));
  EXPECT_THROW(world.LoadMap(User + "toolarge.dat"), std::runtime_error);
  try {
    world.LoadMapFromBytes("!GOALLINE 0,0\n" + std::string(kMaxCourseFileBytes, ' '), "given.dat");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "The course file given.dat is larger than 4096 KiB; it is not loaded");
  }
  // Neither the earlier course nor the goal line ahead of the blanks is left after a refusal.
  EXPECT_EQ(world.ObjectCount(), 0);
}

// A course is read once: the bytes judged and hashed are the bytes the world is built from,
// even when the file changes in between.
TEST_F(CourseCatalogueTest, ACourseReadOnceIsLoadedFromTheBytesThatNameIt) {
  const std::string path = User + "changing.dat";
  const std::string first = "!NAME First\n" + kSmallCourse;
  Write(path, first);
  const TReadCourse course = ReadCourse(path);
  ASSERT_TRUE(course.Entry.Ok());
  EXPECT_EQ(course.Bytes, first);
  EXPECT_EQ(course.Entry.Hash, ContentHash(first));
  EXPECT_EQ(FormatCourseLine(course.Entry), FormatCourseLine(DescribeCourseFile(path)));

  // Reading the file again would give 9 laps and three waypoints; the bytes kept from the first
  // read give 4 and two.
  Write(path, "!LAPS 9\n!GOALLINE 0,0\n!WAYPOINT 1,0\n!WAYPOINT 2,0\n---\n");
  TGLCarGameWorld world;
  ReloadCourseKeepingCars(world, course.Bytes, path);
  EXPECT_EQ(world.NumOfLaps, 4);
  EXPECT_EQ(world.WaypointCount(), 2);

  // A refused course keeps no bytes to load.
  Write(User + "toolarge.dat", std::string(kMaxCourseFileBytes + 1, ' '));
  const TReadCourse refused = ReadCourse(User + "toolarge.dat");
  EXPECT_FALSE(refused.Entry.Ok());
  EXPECT_TRUE(refused.Bytes.empty());
}

TEST_F(CourseCatalogueTest, IdentityIsTheHashOfTheBytesAndTheListedName) {
  Write(User + "x.dat", "!NAME Shared\n" + kSmallCourse);
  // Same name, one more tree row: only the hash can tell these two courses apart.
  Write(User + "y.dat", "!NAME Shared\n" + kSmallCourse + "P\n");
  const auto x = CourseIdentity(User + "x.dat");
  const auto y = CourseIdentity(User + "y.dat");
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->Name, "Shared");
  EXPECT_EQ(x->Hash, ContentHash("!NAME Shared\n" + kSmallCourse));
  EXPECT_NE(x->Hash, y->Hash);
  EXPECT_FALSE(CourseIdentity(User + "missing.dat"));
}

TEST(CourseCatalogue, TheShippedCoursesAllLoadUnderTheirOwnNames) {
  const std::string data = std::string(VELMORA_SOURCE_DIR) + "/data/";
  const std::vector<TCourseEntry> list = ListCourses(data, "");
  ASSERT_EQ(list.size(), 4u);
  const char* const names[] = {"Frostbite Loop", "Long Straight", "Figure of Eight", "Paperclip"};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_TRUE(list[i].Ok()) << list[i].Status;
    EXPECT_EQ(list[i].Laps, 3) << list[i].File;
    EXPECT_EQ(list[i].Name, names[i]);
    ASSERT_NE(list[i].Picture, nullptr);
    EXPECT_LE(list[i].Picture->Grid.size(), kCoursePictureCells);
  }
}

}  // namespace
}  // namespace velmora
