// The main window's keys: typed characters (view keys, the chat line, the host address of
// the join form) and the keys that act on their own (Enter, Backspace, Delete, Escape, F5,
// F9).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "input/key_codes.h"
#include "game/main_window.h"
#include "net/network_module.h"
#include "support/game_folder.h"
#include "world/car.h"

namespace velmora {
namespace {

// The game as the platform starts it, in a program folder of its own with every asset and
// a course of one tree: the main menu is open, one car stands in the world, no game is on.
class KeyboardCommandsTest : public ::testing::Test {
 protected:
  KeyboardCommandsTest() {
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
    frm = std::make_unique<TfrmMain>(clock);
    Guarded([this] { frm->FormCreate(); });
    dm = std::make_unique<Tdm>(clock, nullptr);
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
  }

  ~KeyboardCommandsTest() override {
    dm.reset();
    frm.reset();
    SetErrorHandler({});
  }

  // Types every character of `text`; each must come back cleared.
  void Type(const std::string& text) {
    for (const char typed : text) {
      char key = typed;
      frm->FormKeyPress(key);
      EXPECT_EQ(key, 0) << "after typing '" << typed << "'";
    }
  }
  void Press(uint16_t key) {
    const uint16_t pressed = key;
    frm->FormKeyDown(key);
    EXPECT_EQ(key, pressed);  // left for others to see
  }
  void OpenChatLine() {
    frm->SetGameMode(kGameModeJoined);
    Type("t");
    ASSERT_TRUE(frm->FChatInput);
  }

  TGLCarGameWorld& World() const { return frm->GLCarGameWorld1; }
  bool IsNight() const { return !frm->SkyDome1->Stars.empty(); }

  testing::TGameFolder FFolder{"!LAPS 3\n\n\n\n     P\n"};
  TManualClock clock{5000};
  std::vector<std::string> Errors;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
};

TEST_F(KeyboardCommandsTest, TheChatLineOpensOnlyInANetworkGame) {
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  struct Case {
    uint8_t gameMode;
    char key;
    bool opens;
  };
  for (const Case& c : {Case{kGameModeNone, 'T', false}, Case{kGameModeLocal, 't', false},
                        Case{kGameModeJoined, 'T', true}, Case{kGameModeHosted, 't', true}}) {
    SCOPED_TRACE(::testing::Message() << "game mode " << int{c.gameMode} << ", '" << c.key << "'");
    frm->SetChatInput(false);
    frm->FChatText = "left over";
    frm->SetGameMode(c.gameMode);

    Type(std::string(1, c.key));

    EXPECT_EQ(frm->FChatInput, c.opens);
    EXPECT_EQ(frm->HUDtxtSay->Visible, c.opens);
    if (c.opens) {
      EXPECT_EQ(frm->FChatText, "");
      EXPECT_EQ(frm->HUDtxtSay->Text, "Say: ");
    }
  }
}

// While the chat line is open every character is text: the view keys do nothing.
TEST_F(KeyboardCommandsTest, WhileTheChatLineIsOpenCharactersAreTextNotCommands) {
  OpenChatLine();
  const int precision = frm->TerrainRenderer1.CLODPrecision;
  const float depth = frm->GLCamera1->DepthOfView;
  const float quality = frm->TerrainRenderer1.QualityDistance;

  Type("Nice one, see you at lap 8 * / + - 9 W Y L C T");
  char backspace = 8;
  frm->FormKeyPress(backspace);

  EXPECT_EQ(frm->FChatText, "Nice one, see you at lap 8 * / + - 9 W Y L C T");
  EXPECT_EQ(frm->HUDtxtSay->Text, "Say: Nice one, see you at lap 8 * / + - 9 W Y L C T");
  EXPECT_FALSE(IsNight());
  EXPECT_EQ(frm->TerrainRenderer1.CLODPrecision, precision);
  EXPECT_EQ(frm->GLCamera1->DepthOfView, depth);
  EXPECT_EQ(frm->TerrainRenderer1.QualityDistance, quality);
  EXPECT_EQ(frm->FChaseCamera.FCameraMode, 0);
  EXPECT_TRUE(frm->GLLensFlare->Visible);
}

TEST_F(KeyboardCommandsTest, WithTheChatLineClosedTheViewKeysAct) {
  frm->SetGameMode(kGameModeLocal);

  Type("n*-c");

  EXPECT_TRUE(IsNight());
  EXPECT_EQ(frm->TerrainRenderer1.CLODPrecision, 80);
  EXPECT_NEAR(frm->GLCamera1->DepthOfView, 650.0f / 1.2f, 1e-3f);
  EXPECT_EQ(frm->FChaseCamera.FCameraMode, 2);
  EXPECT_FALSE(frm->FChatInput);
}

TEST_F(KeyboardCommandsTest, EditingAndClosingTheChatLine) {
  OpenChatLine();
  Type("abc");

  Press(VK_BACK);
  EXPECT_EQ(frm->FChatText, "ab");
  EXPECT_EQ(frm->HUDtxtSay->Text, "Say: ab");
  Press(VK_DELETE);
  Press(VK_DELETE);
  Press(VK_BACK);  // nothing left to remove
  EXPECT_EQ(frm->FChatText, "");
  EXPECT_EQ(frm->HUDtxtSay->Text, "Say: ");

  // Escape only closes the line: the menu stays as it is.
  Type("never sent");
  const bool menuShown = frm->GLfrmMain->Visible;
  Press(VK_ESCAPE);
  EXPECT_FALSE(frm->FChatInput);
  EXPECT_FALSE(frm->HUDtxtSay->Visible);
  EXPECT_EQ(frm->FChatText, "");
  EXPECT_EQ(frm->GLfrmMain->Visible, menuShown);

  // Enter sends the line (no session here, so it goes nowhere) and closes it.
  Type("t");
  Type("gg");
  Press(VK_RETURN);
  EXPECT_FALSE(frm->FChatInput);
  EXPECT_EQ(frm->FChatText, "");
  EXPECT_EQ(frm->HUDtxt->TextPosition.y, 5.0f);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(KeyboardCommandsTest, EscapeTogglesTheMenuDuringAGameAndWithoutOneOnlyOpensIt) {
  ASSERT_TRUE(frm->GLfrmMain->Visible);
  Press(VK_ESCAPE);
  EXPECT_TRUE(frm->GLfrmMain->Visible);  // no game: nothing to go back to

  // A menu closed with no game (it once was, by a stray Resume) comes back.
  frm->ShowMenu(false);
  Press(VK_ESCAPE);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);

  frm->SetGameMode(kGameModeLocal);
  Press(VK_ESCAPE);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  Press(VK_ESCAPE);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);
}

// F9 and F5 act whatever is being typed; with no game they do nothing.
TEST_F(KeyboardCommandsTest, TheRaceKeysActInALocalGameEvenWhileTyping) {
  ASSERT_EQ(World().RaceState(), RS_Running);
  Press(VK_F5);
  Press(VK_F9);
  EXPECT_EQ(World().RaceState(), RS_Running);

  frm->SetGameMode(kGameModeLocal);
  frm->SetChatInput(true);
  Press(VK_F5);
  EXPECT_EQ(World().RaceState(), RS_Idle);
  Press(VK_F5);
  EXPECT_EQ(World().RaceState(), RS_Running);
  Press(VK_F9);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  EXPECT_TRUE(frm->FChatInput);
}

// Typing into the chat line does not stop the car: driving reads the keyboard's state, not
// the characters.
TEST_F(KeyboardCommandsTest, DrivingGoesOnWhileTheChatLineIsOpen) {
  OpenChatLine();
  Type("x ");
  frm->PollInput = [] {
    TInputStates states;
    states.Up = true;
    return states;
  };

  clock.AdvanceSeconds(0.05);
  frm->GLCadencer1Progress(0.05);

  EXPECT_GT(World().CarByID(frm->LocalCarID)->FSpeed, 0.0);
  EXPECT_EQ(frm->FChatText, "x ");
}

// The join form's address field takes what a host address is made of; Enter joins, Escape
// goes back to the main menu, and no view key acts meanwhile.
TEST_F(KeyboardCommandsTest, TheJoinFormTakesTheHostAddress) {
  // No network module: joining then only remembers the address.
  frm->dm = nullptr;
  frm->GLbtnJoinNetGameButtonClick();
  ASSERT_EQ(frm->FActiveForm, 1);
  ASSERT_NE(frm->GLedtIPAddress, nullptr);
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "");

  Type("192.168.1.20:6331 /*+n");
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "192.168.1.20:6331n");
  EXPECT_FALSE(IsNight());
  EXPECT_EQ(frm->TerrainRenderer1.CLODPrecision, 100);
  Press(VK_BACK);
  Press(VK_DELETE);
  Type("-host.example");
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "192.168.1.20:633-host.example");

  Press(VK_RETURN);
  EXPECT_EQ(ReadSetting("network", "host"), "192.168.1.20:633-host.example");

  Press(VK_ESCAPE);
  EXPECT_EQ(frm->FActiveForm, 0);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_FALSE(frm->GLfrmJoinNetGame->Visible);
  // The form is gone: the keys are commands again.
  Type("n");
  EXPECT_TRUE(IsNight());
}

TEST_F(KeyboardCommandsTest, TheHostAddressStopsAtTheLongestHostName) {
  frm->dm = nullptr;
  frm->GLbtnJoinNetGameButtonClick();

  Type(std::string(300, 'a'));

  EXPECT_EQ(frm->GLedtIPAddress->Caption, std::string(253, 'a'));
}

}  // namespace
}  // namespace velmora
