// The race display of a local game, on the scene's nodes: the HUD line at the bottom of the
// view at every size, the start hint, the players line while Tab is held, and the finish panel
// from the finish to the automatic restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/error_handler.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "support/game_window_fixture.h"

namespace velmora {
namespace {

// A rectangle of road round an empty field, one lap long.
const char* const kOneLapLoop =
    "!LAPS 1\n!ROADHEIGHT 12\n!GOALLINE 4,1\n!CARPOS L\n!WAYPOINT 9,1\n!WAYPOINT 9,6\n!WAYPOINT 1,6\n!WAYPOINT 1,1\n"
    "P\n ---------\n |       |\n |       |\n |       |\n |       |\n ---------\n";

class RaceHudTest : public testing::TGameWindowTest {
 protected:
  RaceHudTest() : TGameWindowTest(kOneLapLoop, /*computerDrivers=*/2, "Nina") {
    frm->IsTabDown = [this] { return Tab; };
  }

  void StartLocalGame() { Guarded([this] { frm->GLbtnStartLocalGameButtonClick(); }); }
  // The finish panel's visible rows, cells joined by "|"; the heading first.
  std::vector<std::string> FinishRows() const {
    std::vector<std::string> rows;
    for (const auto& cells : frm->FFinishCells) {
      if (!cells[0]->Visible) continue;
      std::string row = cells[0]->Caption;
      for (size_t c = 1; c < cells.size(); ++c) row += "|" + cells[c]->Caption;
      rows.push_back(row);
    }
    return rows;
  }

  bool Tab = false;
};

TEST_F(RaceHudTest, NothingShowsWithoutAGameAndTheHintLeadsFromTheCarSelectionToTheStart) {
  RunFrames(0.5);
  EXPECT_FALSE(frm->HUDtxtRace->Visible);
  EXPECT_FALSE(frm->HUDtxtHint->Visible);
  EXPECT_FALSE(frm->GLfrmFinish->Visible);

  StartLocalGame();
  RunFrames(1);
  EXPECT_TRUE(frm->HUDtxtRace->Visible);
  EXPECT_FALSE(frm->HUDtxtHint->Visible) << "the car selection comes first";
  RunFrames(4.5);  // the selection closes after five seconds
  ASSERT_FALSE(frm->FSelectCarOpen);
  EXPECT_TRUE(frm->HUDtxtHint->Visible);
  EXPECT_EQ(frm->HUDtxtHint->Text, "F9: start the race");
  EXPECT_LT(frm->HUDtxtHint->TextPosition.y, frm->HUDtxtRace->TextPosition.y);

  Guarded([this] { frm->RestartRace(); });
  RunFrames(0.1);
  EXPECT_FALSE(frm->HUDtxtHint->Visible);
  // Restarts do not bring it back; a new game does.
  RunFrames(6);
  EXPECT_FALSE(frm->HUDtxtHint->Visible);
  StartLocalGame();  // "End Local Game"
  RunFrames(0.1);
  EXPECT_FALSE(frm->HUDtxtRace->Visible);
  StartLocalGame();
  RunFrames(5.5);
  EXPECT_EQ(frm->HUDtxtHint->Text, "F9: start the race");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(RaceHudTest, TheHudLineStandsAtTheBottomLeftAtEveryWindowSize) {
  StartLocalGame();
  Guarded([this] { frm->RestartRace(); });
  RunFrames(8);  // the count-down, then the computer cars are off; the player has not moved
  // Behind whoever crossed the line already; no lap of its own to time.
  const std::string& hud = frm->HUDtxtRace->Text;
  EXPECT_TRUE(hud.starts_with("Lap 1/1   ") && hud.ends_with(" of 3   \x97   0 km/h")) << hud;
  // Outlined in dark a pixel off each way, so it reads over snow: a lone shadow did not.
  std::vector<glm::vec2> offsets;
  for (size_t i = 0; i < TfrmMain::kHudOutline; ++i) {
    const THUDText* outline = frm->FHudShadows[i];
    EXPECT_TRUE(outline->Visible);
    EXPECT_EQ(outline->Text, hud);
    EXPECT_LT(outline->ModulateColor.r + outline->ModulateColor.g + outline->ModulateColor.b, 0.5f);
    offsets.push_back(outline->TextPosition - frm->HUDtxtRace->TextPosition);
  }
  EXPECT_EQ(offsets, (std::vector<glm::vec2>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}));

  frm->AddMessage("one");
  frm->AddMessage("two");
  frm->SetChatInput(true);
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{631, 758}, Size{1920, 1080}, Size{320, 200}}) {
    frm->ViewResized(size.width, size.height);
    RunFrames(1.0 / 30);
    const float top = frm->HUDtxtRace->TextPosition.y;
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    EXPECT_GT(top + 18, size.height - 10.0f);
    EXPECT_LE(top + 18, size.height);
    EXPECT_EQ(frm->HUDtxtRace->TextPosition.x, 5.0f);
    // Under the say line and the messages (three lines at most here).
    EXPECT_GT(top, frm->HUDtxt->TextPosition.y + 3 * 18);
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(RaceHudTest, TheFinishPanelListsTheFieldWinnerFirstUntilTheAutomaticRestart) {
  std::vector<std::string> shown;
  frm->OnMessageShown = [&shown](const std::string& text) { shown.push_back(text); };
  StartLocalGame();
  Guarded([this] { frm->RestartRace(); });
  Tab = true;
  RunFrames(7);
  ASSERT_TRUE(frm->HUDtxtPlayers->Visible);
  for (const char* name : {"Nina", "Computer 1", "Computer 2"}) {
    EXPECT_NE(frm->HUDtxtPlayers->Text.find(name), std::string::npos) << frm->HUDtxtPlayers->Text;
  }
  Tab = false;
  for (int i = 0; i < 120 && World().RaceState() != RS_Finished; ++i) RunFrames(0.5);
  ASSERT_EQ(World().RaceState(), RS_Finished);
  RunFrames(0.1);

  ASSERT_TRUE(frm->GLfrmFinish->Visible);
  const std::vector<std::string> rows = FinishRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "|Name|Laps|Total|Best");
  EXPECT_TRUE(rows[1].starts_with("1st|Computer ")) << rows[1];
  EXPECT_TRUE(rows[1].find("|1/1|") != std::string::npos) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("2nd|Computer ")) << rows[2];
  // The player never left the grid: no lap, no time.
  EXPECT_EQ(rows[3], "3rd|Nina|0/1|\x97|\x97");
  // The standings keep their own place above the panel.
  EXPECT_TRUE(frm->GLfrmResults->Visible);
  EXPECT_GE(frm->GLfrmFinish->Top, frm->GLfrmResults->Top + frm->GLfrmResults->Height);
  EXPECT_LE(frm->GLfrmFinish->Top + frm->GLfrmFinish->Height, static_cast<float>(frm->ViewHeight));
  // The player's own rows are marked in both.
  EXPECT_EQ(frm->FFinishCells[3][1]->DefaultColor, kOwnRowColour);
  EXPECT_NE(frm->FFinishCells[1][1]->DefaultColor, kOwnRowColour);
  for (int i = 0; i < World().CarCount(); ++i) {
    const bool own = World().CarByIndex(i)->GetId() == frm->LocalCarID;
    EXPECT_EQ(static_cast<TGuiLabel*>(frm->GLfrmResults->Children(i))->DefaultColor == kOwnRowColour, own) << i;
  }
  // A view too short for both panels shows the finish panel alone, never one over the other.
  frm->ViewResized(640, 330);
  RunFrames(1.0 / 30);
  EXPECT_TRUE(frm->GLfrmFinish->Visible);
  EXPECT_FALSE(frm->GLfrmResults->Visible);
  frm->ViewResized(631, 758);
  RunFrames(1.0 / 30);
  EXPECT_TRUE(frm->GLfrmResults->Visible);
  // Escape's menu covers it.
  frm->ShowMenu(true);
  RunFrames(0.1);
  EXPECT_FALSE(frm->GLfrmFinish->Visible);
  frm->ShowMenu(false);

  // The player is still out: the next race waits, and the panel says how long at most.
  RunFrames(10.5);
  EXPECT_EQ(World().RaceState(), RS_Finished);
  const std::string waiting = frm->GLlblFinishNotes->Caption;
  ASSERT_TRUE(waiting.starts_with("Next race in ")) << waiting;
  EXPECT_GT(std::stoi(waiting.substr(13)), 45) << waiting;

  // The player drives on after the winner (a computer driver stands in) and comes home: the
  // panel fills in, and the restart follows a few seconds later.
  frm->HandCarToComputer(frm->LocalCarID);
  for (int i = 0; i < 120 && !frm->EveryCarHome(); ++i) RunFrames(0.25);
  ASSERT_TRUE(frm->EveryCarHome());
  ASSERT_EQ(World().RaceState(), RS_Finished);
  RunFrames(0.1);
  EXPECT_TRUE(FinishRows()[3].starts_with("3rd|Nina|1/1|")) << FinishRows()[3];
  RunFrames(4.5);
  EXPECT_EQ(World().RaceState(), RS_Finished);
  EXPECT_EQ(frm->GLlblFinishNotes->Caption, "Next race in 1 s\n");
  RunFrames(0.5);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  EXPECT_FALSE(frm->GLfrmFinish->Visible);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Race Finished"), 1);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// By the old rule the field is not waited for: ten seconds after the winner, whoever is out.
TEST_F(RaceHudTest, ByTheOldRuleTheRaceRestartsTenSecondsAfterTheWinner) {
  WriteRaceEndRule(TRaceEndRule::AfterWinner);
  StartLocalGame();
  Guarded([this] { frm->RestartRace(); });
  for (int i = 0; i < 120 && World().RaceState() != RS_Finished; ++i) RunFrames(0.5);
  ASSERT_EQ(World().RaceState(), RS_Finished);
  RunFrames(9);
  EXPECT_EQ(World().RaceState(), RS_Finished);
  EXPECT_EQ(frm->GLlblFinishNotes->Caption.substr(0, 13), "Next race in ");
  RunFrames(1.5);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
}  // namespace velmora
