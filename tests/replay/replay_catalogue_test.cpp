// The replays folder: listed newest first with course, date and winner, a damaged file listed
// as such, and the oldest going once more than the game keeps lie there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "replay/replay_catalogue.h"
#include "replay/replay_file.h"

namespace velmora {
namespace {

// Twenty-three good replays and one damaged one are written, and ListReplays is asked before and
// after PruneReplays cuts them to twenty.
TEST(ReplayCatalogue, ListsNewestFirstAndPrunesTheOldest) {
  tests::TTempFolder folder;
  TReplay r;
  r.CourseHash = std::string(64, 'a');
  r.CourseName = "map1.dat";
  r.Cars = {{1, 1, "Ann", false}};
  // With a single car, two states are two frames.
  r.States.resize(2);
  for (int i = 0; i < 23; ++i) {
    r.Facts = {{"winner", "Racer " + std::to_string(i)}};
    char name[32];
    // The padded number makes the names rise with i, so Racer 22 is the newest of these and Racer
    // 0 the oldest.
    std::snprintf(name, sizeof name, "20261216-0100%02d.replay", i);
    WriteReplayFile(folder.File(name), r);
  }
  // Its stamp is later than the others, so the damaged file must come first in the list.
  std::ofstream(folder.File("20261216-020000.replay")) << "not a replay";
  std::ofstream(folder.File("notes.txt")) << "left alone";

  const std::vector<TReplayEntry> all = ListReplays(folder.Path().string());
  // 23 replays and the damaged file; notes.txt is not counted.
  ASSERT_EQ(all.size(), 24u);
  EXPECT_NE(all[0].Problem.find("not a replay file"), std::string::npos);
  EXPECT_EQ(all[1].Winner, "Racer 22");
  EXPECT_EQ(all[1].Course, "map1.dat");
  EXPECT_EQ(all[1].Problem, "");

  PruneReplays(folder.Path().string(), 20);
  const std::vector<TReplayEntry> kept = ListReplays(folder.Path().string());
  ASSERT_EQ(kept.size(), 20u);
  // The damaged file takes one of the twenty places, so 19 good replays stay, Racer 22 down to
  // Racer 4.
  EXPECT_EQ(kept.back().Winner, "Racer 4");
  EXPECT_TRUE(std::filesystem::exists(folder.File("notes.txt")));
}

// Races begun within one second each keep their replay, listed newest first.
TEST(ReplayCatalogue, ARaceBegunInTheSameSecondGetsANameOfItsOwn) {
  tests::TTempFolder folder;
  const std::string path = folder.Path().string() + "/";
  TReplay r;
  r.CourseHash = std::string(64, 'a');
  r.CourseName = "map1.dat";
  r.Cars = {{1, 1, "Ann", false}};
  r.States.resize(2);
  std::vector<std::string> names;
  for (int race = 1; race <= 3; ++race) {
    // Each file is written before the next name is asked for, since a name counts as used once its
    // file exists.
    const std::string file = UnusedReplayFile(path, "20261216-081530");
    names.push_back(std::filesystem::path(file).filename().string());
    r.Facts = {{"winner", "Race " + std::to_string(race)}};
    WriteReplayFile(file, r);
  }
  // r still holds the facts of race 3, so this newer file names Race 3 as well. It takes
  // listed[0], which leaves the three races of the earlier second at 1 to 3.
  WriteReplayFile(UnusedReplayFile(path, "20261216-081531"), r);
  EXPECT_EQ(names, (std::vector<std::string>{"20261216-081530.replay", "20261216-081530_02.replay",
                                             "20261216-081530_03.replay"}));
  const std::vector<TReplayEntry> listed = ListReplays(folder.Path().string());
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[1].Winner, "Race 3");
  EXPECT_EQ(listed[3].Winner, "Race 1");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A truncated replay was listed as a good row and refused only when chosen; a replay kept for
// good was rotated out with the others.
TEST(ReplayCatalogue, ChecksEachFileWholeAndKeepsAKeptReplayOutOfTheRotation) {
  tests::TTempFolder folder;
  const std::string path = folder.Path().string() + "/";
  TReplay r;
  r.CourseHash = std::string(64, 'a');
  r.CourseName = "map1.dat";
  r.Cars = {{1, 1, "Ann", false}, {2, 3, "Computer 1", true}};
  r.States.resize(2 * 61);  // 61 frames of both cars
  WriteReplayFile(path + "20261216-010000.replay", r);
  WriteReplayFile(path + "20261216-010001.replay", r);
  {
    std::ifstream in(path + "20261216-010001.replay", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path + "20261216-010002.replay", std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
  }

  std::vector<TReplayEntry> listed = ListReplays(path);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_NE(listed[0].Problem, "") << "cut short: damaged, though its header reads";
  EXPECT_EQ(listed[1].Problem, "");
  EXPECT_EQ(listed[1].Cars, 2);
  EXPECT_GT(listed[1].Seconds, 0.0);

  ASSERT_TRUE(ToggleKeptReplay(path, listed[2]));
  PruneReplays(path, 0);
  listed = ListReplays(path);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].Kept);
  EXPECT_EQ(listed[0].Problem, "");
  ASSERT_TRUE(ToggleKeptReplay(path, listed[0]));  // back among the others
  listed = ListReplays(path);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].Kept);
  ASSERT_TRUE(DeleteReplay(listed[0]));
  EXPECT_TRUE(ListReplays(path).empty());
}

}  // namespace
}  // namespace velmora
