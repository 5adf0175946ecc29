// What a local game keeps: the player's lap becomes a record and a ghost, the next lap shows
// its splits and the ghost driving, the standings say "New record!", and leaving the game
// leaves a replay of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/content_hash.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "game/ghost_car.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "game/race_keeping.h"
#include "input/key_codes.h"
#include "game/replay_viewing.h"
#include "replay/record_book.h"
#include "replay/replay_file.h"
#include "scene/hud_text.h"
#include "support/game_window_fixture.h"
#include "world/waypoint.h"

namespace velmora {
namespace {

const char* const kLoop =
    "!LAPS 10\n!ROADHEIGHT 12\n!GOALLINE 4,1\n!CARPOS L\n!WAYPOINT 9,1\n!WAYPOINT 9,6\n!WAYPOINT 1,6\n!WAYPOINT 1,1\n"
    "P\n ---------\n |       |\n |       |\n |       |\n |       |\n ---------\n";

std::string ContentHashOfCourse() { return ContentHash(kLoop); }

class RaceKeepingTest : public testing::TGameWindowTest {
 protected:
  RaceKeepingTest() : TGameWindowTest(kLoop) {}

  TGameCar* Car() const { return World().CarByID(frm->LocalCarID); }
  // The player's car is put on waypoint k after `seconds` standing where it was.
  void Reach(int k, double seconds) {
    RunFrames(seconds);
    Car()->GetPosition().SetVector(World().Waypoints(k)->Root().Position());
    Car()->FSpeed = 0;
    RunFrames(1.0 / 30);
  }
  void Lap(double legSeconds) {
    for (int k = 1; k < World().WaypointCount(); ++k) Reach(k, legSeconds);
    Reach(0, legSeconds);
  }
};

TEST_F(RaceKeepingTest, ALocalLapBecomesARecordAGhostASplitAndAReplay) {
  Guarded([this] { frm->GLbtnStartLocalGameButtonClick(); });
  Guarded([this] { frm->RestartRace(); });
  RunFrames(6.5);  // the count-down
  ASSERT_EQ(World().RaceState(), RS_Running);
  TRaceKeeping& keeping = *frm->FRaceKeeping;
  const std::string folder = ProgramFolder();

  Reach(0, 0.5);  // over the line: the first lap starts
  EXPECT_FALSE(keeping.Ghost()->Shown()) << "no best lap yet";
  Lap(2.0);
  ASSERT_EQ(Car()->LapCount(), 1);
  EXPECT_FALSE(keeping.HUDtxtSplit->Visible) << "nothing to compare the first lap with";
  const TRecordBook book(folder + "records", nullptr);
  const TCourseRecord* record = book.Find(ContentHashOfCourse(), "sedan");
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(static_cast<double>(record->BestLap->Ms), 5 * 2033.0, 5 * 40.0);
  EXPECT_EQ(record->LapSplits.size(), 4u);
  EXPECT_TRUE(std::filesystem::exists(folder + "ghosts/" + ContentHashOfCourse() + "-sedan.ghost"));

  // The standings show the record beside the player's own line.
  frm->IsTabDown = [] { return true; };
  RunFrames(1.0 / 30);
  EXPECT_NE(static_cast<TGuiLabel*>(frm->GLfrmResults->Children(0))->Caption.find("New record!"), std::string::npos);
  frm->IsTabDown = nullptr;

  // Lap two: the ghost drives from the line, and the first waypoint comes 14 frames (0.47 s)
  // sooner: 47 frames into the lap against 61.
  RunFrames(0.2);
  EXPECT_TRUE(keeping.Ghost()->Shown());
  Reach(1, 1.3);
  EXPECT_TRUE(keeping.HUDtxtSplit->Visible);
  EXPECT_EQ(keeping.HUDtxtSplit->Text, "-0.47");
  EXPECT_GT(keeping.HUDtxtSplit->ModulateColor.g, keeping.HUDtxtSplit->ModulateColor.r) << "ahead is green";
  // The options row turns it off at once, without waiting for a frame, and on again.
  Guarded([this] { frm->ChangeOption(frm->GLbtnOptGhost, +1); });
  EXPECT_FALSE(keeping.Ghost()->Shown()) << "the option turns it off";
  EXPECT_EQ(ReadSetting("records", "ghost"), "0");
  RunFrames(1.0 / 30);
  EXPECT_FALSE(keeping.Ghost()->Shown());
  Guarded([this] { frm->ChangeOption(frm->GLbtnOptGhost, +1); });
  RunFrames(1.0 / 30);
  EXPECT_TRUE(keeping.Ghost()->Shown()) << "and on again";

  // Leaving the game writes the replay, naming the course and the player.
  Guarded([this] { frm->GLbtnStartLocalGameButtonClick(); });
  std::vector<std::filesystem::path> replays;
  for (const auto& e : std::filesystem::directory_iterator(folder + "replays")) replays.push_back(e.path());
  ASSERT_EQ(replays.size(), 1u);
  const TReplay replay = ReadReplayFile(replays[0].string());
  EXPECT_EQ(replay.CourseHash, ContentHashOfCourse());
  EXPECT_EQ(replay.CourseName, "map1");
  ASSERT_EQ(replay.Cars.size(), 1u);
  EXPECT_EQ(replay.Cars[0].Name, "Player");
  int laps = 0;
  for (const TReplayEvent& e : replay.Events) laps += e.Kind == TReplayEventKind::Lap;
  EXPECT_EQ(laps, 1);
  EXPECT_NEAR(replay.Duration(), 6.5 + 0.5 + 5 * 2.033 + 0.2 + 1.33 + 0.07, 0.3);

  // Watch Replay lists it; opening it puts the replay's car in the world, the keys work it,
  // and Escape gives the menu its world back.
  Guarded([this] { frm->GLbtnWatchReplay->OnButtonClick(); });
  TGuiForm* list = keeping.ReplayListForm();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveReplays);
  TGuiButton* entry = nullptr;
  for (int i = 0; i < list->Count(); ++i) {
    if (list->Children(i)->Kind() == TNodeKind::GuiButton && !entry) entry = static_cast<TGuiButton*>(list->Children(i));
  }
  ASSERT_NE(entry, nullptr);
  // Its length and cars beside the course; 10 laps to go, so nobody won.
  EXPECT_NE(entry->Caption.find("map1  0:1"), std::string::npos) << entry->Caption;  // 19.7 s
  EXPECT_NE(entry->Caption.find("  1 car  no winner"), std::string::npos) << entry->Caption;
  Guarded([&] { entry->OnButtonClick(); });
  ASSERT_TRUE(keeping.Viewing());
  // Its keys stand at the foot of the view.
  const THUDText& keys = *keeping.ReplayViewing()->HUDtxtKeys;
  EXPECT_NE(keys.Text.find("Space: pause"), std::string::npos);
  EXPECT_GT(keys.TextPosition.y, frm->ViewHeight / 2.0f);
  EXPECT_FALSE(list->Visible);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  const int32_t carId = replay.Cars[0].CarID;
  ASSERT_NE(World().CarByID(carId), nullptr);
  EXPECT_EQ(frm->LocalCarID, carId) << "the camera follows the replay's car";
  TReplayPlayer& player = keeping.ReplayViewing()->Player();
  RunFrames(1.0);
  EXPECT_NEAR(player.Time(), 1.0, 0.05);
  uint16_t key = VK_RIGHT;
  Guarded([&] { frm->FormKeyDown(key); });
  EXPECT_NEAR(player.Time(), 6.0, 0.05);
  char space = ' ';
  Guarded([&] { frm->FormKeyPress(space); });
  RunFrames(1.0);
  EXPECT_NEAR(player.Time(), 6.0, 0.05) << "paused";
  const glm::vec3 p = World().CarByID(carId)->Root().Position();
  const TCarState s = replay.StateAt(0, player.Time());
  EXPECT_NEAR(p.x, s.PosX, 0.01);
  EXPECT_NEAR(p.z, s.PosZ, 0.01);
  key = VK_ESCAPE;
  Guarded([&] { frm->FormKeyDown(key); });
  EXPECT_FALSE(keeping.Viewing());
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(World().CarCount(), 1);
  EXPECT_EQ(frm->LocalCarID, World().CarByIndex(0)->GetId());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(RaceKeepingTest, AReplayOfAnotherCourseOrADamagedOneIsRefusedWithTheReason) {
  TReplay other;
  other.CourseHash = std::string(64, '0');
  other.CourseName = "elsewhere.dat";
  other.Cars = {{1, 1, "Ann", false}};
  other.States.resize(3);
  const std::string file = ProgramFolder() + "other.replay";
  WriteReplayFile(file, other);
  std::vector<std::string> shown;
  frm->OnMessageShown = [&](const std::string& m) { shown.push_back(m); };
  EXPECT_FALSE(frm->FRaceKeeping->StartViewing(file));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("is of the course elsewhere.dat"), std::string::npos) << shown[0];
  std::filesystem::resize_file(file, 100);
  EXPECT_FALSE(frm->FRaceKeeping->StartViewing(file));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].find("checksum does not match"), std::string::npos) << shown[1];
  EXPECT_FALSE(frm->FRaceKeeping->Viewing());
  EXPECT_EQ(World().CarCount(), 1);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

const char* const kOneLapLoop =
    "!LAPS 1\n!ROADHEIGHT 12\n!GOALLINE 4,1\n!CARPOS L\n!WAYPOINT 9,1\n!WAYPOINT 9,6\n!WAYPOINT 1,6\n!WAYPOINT 1,1\n"
    "P\n ---------\n |       |\n |       |\n |       |\n |       |\n ---------\n";

class RaceReplaysTest : public testing::TGameWindowTest {
 protected:
  RaceReplaysTest() : TGameWindowTest(kOneLapLoop, /*computerDrivers=*/2, "Nina") {}

  std::vector<TReplay> Replays() const {
    std::vector<TReplay> replays;
    const std::string folder = ProgramFolder() + "replays";
    if (!std::filesystem::exists(folder)) return replays;
    for (const auto& e : std::filesystem::directory_iterator(folder)) replays.push_back(ReadReplayFile(e.path().string()));
    return replays;
  }
};

// Every quick F9 wrote a "no winner" replay that pushed real races out; a replay ran on over
// restarts and named the last race's winner; computer cars went by their ids ("Computer 85").
TEST_F(RaceReplaysTest, EachRaceRunIsOneReplayNamingItsCarsAsTheFinishPanelDoes) {
  WriteRaceEndRule(TRaceEndRule::AfterWinner);
  Guarded([this] { frm->GLbtnStartLocalGameButtonClick(); });
  Guarded([this] { frm->RestartRace(); });
  RunFrames(3);
  Guarded([this] { frm->RestartRace(); });  // a start given up before anyone did a lap
  RunFrames(3);
  EXPECT_TRUE(Replays().empty());

  for (int i = 0; i < 120 && World().RaceState() != RS_Finished; ++i) RunFrames(0.5);
  ASSERT_EQ(World().RaceState(), RS_Finished);
  RunFrames(11);  // the next race starts: this one's file is written whole
  ASSERT_EQ(World().RaceState(), RS_CountDown);
  const std::vector<TReplay> replays = Replays();
  ASSERT_EQ(replays.size(), 1u);
  std::vector<std::string> names;
  for (const TReplayCar& car : replays[0].Cars) names.push_back(car.Name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Computer 1", "Computer 2", "Nina"}));
  int restarts = 0;
  for (const TReplayEvent& e : replays[0].Events) restarts += e.Kind == TReplayEventKind::Restart;
  EXPECT_EQ(restarts, 0);
  const auto winner = std::find_if(replays[0].Facts.begin(), replays[0].Facts.end(),
                                   [](const auto& fact) { return fact.first == "winner"; });
  ASSERT_NE(winner, replays[0].Facts.end());
  EXPECT_TRUE(winner->second.starts_with("Computer ")) << winner->second;
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
}  // namespace velmora
