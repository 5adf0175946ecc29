// The in-view menus and the game flow: what each button does in each game mode, the car
// selection, restarts and pauses, mouse routing and the forms' layout.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "input/key_codes.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "game/race_keeping.h"
#include "net/network_module.h"
#include "net/session.h"
#include "net/session_protocol.h"
#include "common/voice_service.h"
#include "support/game_folder.h"
#include "world/car.h"

namespace velmora {
namespace {

using testing::BodyOf;

// A course with nothing near the spawn point: one tree at X 300, Z 500.
const char* const kQuietCourse =
    "!LAPS 3\n"
    "\n"
    "\n"
    "\n"
    "     P\n";

class TRecordingVoice : public IVoiceService {
 public:
  std::vector<std::string> Spoken;
  std::vector<std::string> Voices() override { return {"Test voice"}; }
  void SetVoice(int) override {}
  void Speak(const std::string& text, bool) override { Spoken.push_back(text); }
  void Beep(int, int) override {}
};

// The game as the platform starts it, in a program folder of its own: the main window
// created, then the network module, then the window shown. Errors are recorded.
class GameMenusTest : public ::testing::Test {
 protected:
  GameMenusTest() {
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });

    frm = std::make_unique<TfrmMain>(clock);
    frm->Close = [this] { ++CloseCount; };
    Guarded([this] { frm->FormCreate(); });
    dm = std::make_unique<Tdm>(clock, &Voice);
    dm->SetBusyCursor = [this](bool busy) { BusyCursor.push_back(busy); };
    dm->ShowMessageBox = [this](const std::string& text) { MessageBoxes.push_back(text); };
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
  }

  ~GameMenusTest() override {
    dm.reset();
    frm->dm = nullptr;
    frm.reset();
    SetErrorHandler({});
  }

  // A left press in the middle of the button, as the view reports it.
  void Click(const TGuiButton* button, int mouseButton = 1) {
    const int x = static_cast<int>(button->Left + button->Width / 2);
    const int y = static_cast<int>(button->Top + button->Height / 2);
    Guarded([&] { frm->GLSceneViewer1MouseDown(mouseButton, x, y); });
  }

  // The game loop's timers over `ms` milliseconds, in 100 ms steps.
  void RunTimers(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 100) {
      clock.Advance(100);
      frm->Timers.PollAll();
    }
  }

  // Frames of 100 ms, as many as fit in `seconds`.
  void RunFrames(double seconds) {
    const int frames = static_cast<int>(seconds * 10 + 0.5);
    for (int i = 0; i < frames; ++i) {
      clock.Advance(100);
      Guarded([this] { frm->GLCadencer1Progress(0.1); });
    }
  }

  void PressKey(uint16_t key) {
    Guarded([this, key] {
      uint16_t k = key;
      frm->FormKeyDown(k);
    });
  }

  bool HasMessage(const std::string& text) const {
    for (const std::string& m : *frm->FMessages) {
      if (m == text) return true;
    }
    return false;
  }

  void StartLocalGame() {
    Click(frm->GLbtnStartLocalGame);
    ASSERT_EQ(dm->GameMode, kGameModeLocal);
  }

  TGLCarGameWorld& World() const { return frm->GLCarGameWorld1; }
  TGameCar* LocalCar() const { return World().CarByID(frm->LocalCarID); }

  testing::TGameFolder FFolder{kQuietCourse};
  TManualClock clock{5000};
  TRecordingVoice Voice;
  std::vector<std::string> Errors;
  std::vector<bool> BusyCursor;
  std::vector<std::string> MessageBoxes;
  int CloseCount = 0;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
};

TEST_F(GameMenusTest, StartUpShowsTheMainMenuWithEveryOtherFormHidden) {
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);
  for (const TGuiForm* form : {frm->GLfrmSelectCar, frm->GLfrmAbout, frm->GLfrmJoinNetGame, frm->GLfrmResults}) {
    EXPECT_FALSE(form->Visible) << form->Caption;
  }
  EXPECT_EQ(frm->GLfrmMain->Caption, "Velmora");
  std::vector<std::string> captions;
  for (int i = 0; i < frm->GLfrmMain->Count(); ++i) {
    captions.push_back(static_cast<const TGuiButton*>(frm->GLfrmMain->Children(i))->Caption);
  }
  // Quit is the last row, under everything the menu offers.
  EXPECT_EQ(captions, (std::vector<std::string>{"Resume", "Start Local Game", "Join Net Game", "Host Net Game",
                                                "Options", "About", "Course: map1", "Watch Replay", "Help",
                                                "Quit"}));
}

TEST_F(GameMenusTest, MenuButtonsFollowTheGameMode) {
  struct Case {
    uint8_t mode;
    const char* start;
    const char* join;
    const char* host;
    bool resume, startShown, joinShown, hostShown;
  };
  // From every mode back to no game, so the captions are seen to come back.
  for (const Case& c : {Case{1, "End Local Game", "Join Net Game", "Host Net Game", true, true, false, false},
                        Case{0, "Start Local Game", "Join Net Game", "Host Net Game", false, true, true, true},
                        Case{2, "Start Local Game", "End Net Game", "Host Net Game", true, false, true, false},
                        Case{0, "Start Local Game", "Join Net Game", "Host Net Game", false, true, true, true},
                        Case{3, "Start Local Game", "Join Net Game", "End Net Game", true, false, false, true},
                        Case{0, "Start Local Game", "Join Net Game", "Host Net Game", false, true, true, true}}) {
    for (TGuiButton* b : {frm->GLbtnStartLocalGame, frm->GLbtnJoinNetGame, frm->GLbtnHostNetGame, frm->GLbtnResume,
                          frm->GLbtnOptions}) {
      b->Pressed = b->Focused = true;
    }
    frm->SetGameMode(c.mode);
    frm->UpdateMenuButtons();

    SCOPED_TRACE("game mode " + std::to_string(c.mode));
    EXPECT_EQ(frm->GLbtnStartLocalGame->Caption, c.start);
    EXPECT_EQ(frm->GLbtnJoinNetGame->Caption, c.join);
    EXPECT_EQ(frm->GLbtnHostNetGame->Caption, c.host);
    EXPECT_EQ(frm->GLbtnResume->Visible, c.resume);
    EXPECT_EQ(frm->GLbtnStartLocalGame->Visible, c.startShown);
    EXPECT_EQ(frm->GLbtnJoinNetGame->Visible, c.joinShown);
    EXPECT_EQ(frm->GLbtnHostNetGame->Visible, c.hostShown);
    EXPECT_TRUE(frm->GLbtnOptions->Visible);
    EXPECT_TRUE(frm->GLbtnAboutTarvokk->Visible);
    EXPECT_TRUE(frm->GLbtnQuit->Visible);
    for (const TGuiButton* b : {frm->GLbtnStartLocalGame, frm->GLbtnJoinNetGame, frm->GLbtnHostNetGame,
                                frm->GLbtnResume, frm->GLbtnOptions}) {
      EXPECT_FALSE(b->Pressed || b->Focused) << b->Caption;
    }
  }
}

TEST_F(GameMenusTest, StartingALocalGameOpensTheCarSelectionAndLeavesTheRaceAsItIs) {
  ASSERT_EQ(World().RaceState(), RS_Running);

  Click(frm->GLbtnStartLocalGame);

  EXPECT_EQ(dm->GameMode, kGameModeLocal);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);
  EXPECT_TRUE(frm->GLDummyCubeSelectCar->Visible);
  EXPECT_EQ(frm->FActiveForm, 2);
  EXPECT_TRUE(frm->tmrSelectCar.Enabled());
  EXPECT_EQ(frm->GLbtnStartLocalGame->Caption, "End Local Game");
  EXPECT_FALSE(frm->GLbtnStartLocalGame->Pressed);
  EXPECT_EQ(World().RaceState(), RS_Running);
  EXPECT_EQ(World().CarCount(), 1);

  // Escape brings the menu back; ending the game keeps it open and the cars where they are.
  frm->ShowMenu(true);
  Click(frm->GLbtnStartLocalGame);
  EXPECT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->GLbtnStartLocalGame->Caption, "Start Local Game");
  EXPECT_EQ(World().CarCount(), 1);
}

TEST_F(GameMenusTest, StartingALocalGameInAnEmptyWorldPlacesACar) {
  World().RemoveCar(0);
  ASSERT_EQ(World().CarCount(), 0);

  Click(frm->GLbtnStartLocalGame);

  ASSERT_EQ(World().CarCount(), 1);
  EXPECT_EQ(frm->LocalCarID, World().CarByIndex(0)->GetId());
}

TEST_F(GameMenusTest, AboutOkAndAboutAgain) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Click(frm->GLbtnAboutTarvokk);
    EXPECT_TRUE(frm->GLfrmAbout->Visible);
    EXPECT_FALSE(frm->GLfrmMain->Visible);
    EXPECT_EQ(frm->FActiveForm, 3);

    Click(frm->GLbtnOk);
    EXPECT_FALSE(frm->GLfrmAbout->Visible);
    EXPECT_TRUE(frm->GLfrmMain->Visible);
    EXPECT_EQ(frm->FActiveForm, 0);
  }
}

TEST_F(GameMenusTest, QuitEndsTheGameAndClosesTheWindowOnce) {
  frm->SetGameMode(kGameModeLocal);
  frm->UpdateMenuButtons();

  Click(frm->GLbtnQuit);
  EXPECT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_EQ(CloseCount, 1);
  // Quit is never released: the window is going away. A second press does not act again.
  Click(frm->GLbtnQuit);
  EXPECT_EQ(CloseCount, 1);
}

TEST_F(GameMenusTest, OnlyALeftPressOnAShownButtonOfTheActiveFormActs) {
  // Resume is hidden at the main menu with no game: its row is empty.
  Click(frm->GLbtnResume);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);

  Click(frm->GLbtnStartLocalGame, 2);  // the right button
  EXPECT_EQ(dm->GameMode, kGameModeNone);

  // A pressed button does not act again until it is released.
  frm->GLbtnAboutTarvokk->Pressed = true;
  Click(frm->GLbtnAboutTarvokk);
  EXPECT_FALSE(frm->GLfrmAbout->Visible);
  frm->GLbtnAboutTarvokk->Release();

  // The car selection's buttons are dead while the main menu has the mouse.
  StartLocalGame();
  frm->ShowMenu(true);
  const int32_t id = frm->LocalCarID;
  Click(frm->GLbtnVan);
  EXPECT_EQ(BodyOf(World().CarByID(id)), "Sedan");
  EXPECT_TRUE(frm->FSelectCarOpen);  // still open, under the menu

  // With no form active the mouse reaches nothing.
  frm->ShowMenu(false);
  frm->tmrSelectCarTimer();
  ASSERT_EQ(frm->FActiveForm, -1);
  frm->GLfrmMain->Visible = true;  // shown, but not the active form
  Click(frm->GLbtnStartLocalGame);
  EXPECT_EQ(dm->GameMode, kGameModeLocal);
}

TEST_F(GameMenusTest, MouseMovesFocusTheButtonUnderThePointerOfTheActiveFormOnly) {
  const TGuiButton* about = frm->GLbtnAboutTarvokk;
  frm->GLSceneViewer1MouseMove(static_cast<int>(about->Left + 5), static_cast<int>(about->Top + 5));
  EXPECT_TRUE(about->Focused);
  EXPECT_FALSE(frm->GLbtnQuit->Focused);

  frm->GLSceneViewer1MouseMove(0, 0);
  EXPECT_FALSE(about->Focused);

  frm->ShowMenu(false);
  frm->GLSceneViewer1MouseMove(static_cast<int>(about->Left + 5), static_cast<int>(about->Top + 5));
  EXPECT_FALSE(about->Focused);
}

TEST_F(GameMenusTest, EachBodyButtonReplacesTheLocalCarInEveryRace) {
  struct Case {
    TGuiButton* button;
    const char* body;
  };
  StartLocalGame();
  for (const Case& c : {Case{frm->GLbtnVan, "Van"}, Case{frm->GLbtnWagon, "Wagon"},
                        Case{frm->GLbtnSedan, "Sedan"}, Case{frm->GLbtnSedan, "Sedan"}}) {
    SCOPED_TRACE(c.body);
    frm->RestartRace();
    ASSERT_TRUE(frm->GLfrmSelectCar->Visible);
    const int32_t id = frm->LocalCarID;
    const TGameCar* before = LocalCar();

    Click(c.button);

    const TGameCar* after = LocalCar();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);  // a new car, even for the same body
    EXPECT_EQ(after->GetId(), id);
    EXPECT_EQ(BodyOf(after), c.body);
    EXPECT_EQ(World().CarCount(), 1);
    EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
    EXPECT_FALSE(frm->tmrSelectCar.Enabled());
    EXPECT_EQ(frm->FActiveForm, -1);
    EXPECT_FALSE(c.button->Pressed);
  }
}

TEST_F(GameMenusTest, ABodyButtonWithoutALocalCarReplacesNothing) {
  StartLocalGame();
  frm->SetLocalCar(999);
  Click(frm->GLbtnVan);
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  ASSERT_EQ(World().CarCount(), 1);
  EXPECT_EQ(BodyOf(World().CarByIndex(0)), "Sedan");
}

TEST_F(GameMenusTest, TheCarSelectionClosesFiveSecondsAfterItOpenedEvenAcrossARestart) {
  StartLocalGame();
  RunTimers(3000);
  frm->RestartRace();  // F9 three seconds in
  RunTimers(1900);
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);

  RunTimers(100);
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  EXPECT_FALSE(frm->GLDummyCubeSelectCar->Visible);
  EXPECT_FALSE(frm->tmrSelectCar.Enabled());
  EXPECT_EQ(frm->FActiveForm, -1);
  EXPECT_EQ(BodyOf(LocalCar()), "Sedan");  // the car keeps its body
}

TEST_F(GameMenusTest, AMenuOpenedOverTheCarSelectionKeepsTheMouseWhenTheSelectionCloses) {
  StartLocalGame();
  frm->ShowMenu(true);  // Escape
  ASSERT_EQ(frm->FActiveForm, 0);

  RunTimers(5000);
  ASSERT_FALSE(frm->GLfrmSelectCar->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);
  Click(frm->GLbtnAboutTarvokk);
  EXPECT_TRUE(frm->GLfrmAbout->Visible);
}

TEST_F(GameMenusTest, ClosingTheMenuGivesTheMouseBackToAnOpenCarSelection) {
  StartLocalGame();
  frm->ShowMenu(true);  // Escape
  Click(frm->GLbtnResume);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 2);
  Click(frm->GLbtnWagon);
  EXPECT_EQ(BodyOf(LocalCar()), "Wagon");
}

TEST_F(GameMenusTest, RestartShowsTheMessageStartsTheRaceOpensTheSelectionThenCountsSixSeconds) {
  StartLocalGame();
  RunTimers(5000);  // the first selection closes
  frm->FMessages->clear();
  Voice.Spoken.clear();

  // What the restart had done when the race entered its count-down.
  bool messageFirst = false, selectionAfter = false, countDownAfter = false;
  const TRaceStateChangedEvent handler = World().OnRaceStateChange;
  World().OnRaceStateChange = [&](TRaceState state) {
    if (state == RS_CountDown) {
      messageFirst = HasMessage("Game Restart");
      selectionAfter = !frm->GLfrmSelectCar->Visible;
      countDownAfter = World().CountDownMs() != 6000;
    }
    handler(state);
  };

  frm->RestartRace();

  EXPECT_TRUE(messageFirst);
  EXPECT_TRUE(selectionAfter);
  EXPECT_TRUE(countDownAfter);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);
  EXPECT_EQ(World().CountDownMs(), 6000);

  RunFrames(5.9);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  RunFrames(0.1);
  EXPECT_EQ(World().RaceState(), RS_Running);
  EXPECT_TRUE(HasMessage("GO! GO! GO!"));
  EXPECT_EQ(Voice.Spoken, (std::vector<std::string>{"6", "5", "4", "3", "2", "1", "Go"}));
}

TEST_F(GameMenusTest, AFinishedLocalRaceRestartsItselfTenSecondsLaterByTheOldRule) {
  WriteRaceEndRule(TRaceEndRule::AfterWinner);
  StartLocalGame();
  RunTimers(5000);
  World().SetRaceState(RS_Finished);
  ASSERT_TRUE(frm->tmrResetStartCountdown.Enabled());

  RunTimers(9900);
  EXPECT_EQ(World().RaceState(), RS_Finished);
  RunTimers(100);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  EXPECT_TRUE(HasMessage("Game Restart"));
  EXPECT_FALSE(frm->tmrResetStartCountdown.Enabled());
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);
}

// Holding Tab while choosing a car stacked the standings over the car selection.
TEST_F(GameMenusTest, TabDuringTheCarSelectionLeavesTheSelectionAlone) {
  bool tab = false;
  frm->IsTabDown = [&tab] { return tab; };
  StartLocalGame();
  ASSERT_TRUE(frm->GLfrmSelectCar->Visible);
  tab = true;
  RunFrames(0.1);
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);
  EXPECT_FALSE(frm->GLfrmResults->Visible);
  RunTimers(5000);  // the selection closes by itself
  ASSERT_FALSE(frm->GLfrmSelectCar->Visible);
  RunFrames(0.1);
  EXPECT_TRUE(frm->GLfrmResults->Visible);  // Tab still shows the standings in the race
}

// Ending a game after a finish once left the standings over the menu, an automatic restart
// armed for no game, and a next game stuck in the finished race.
TEST_F(GameMenusTest, EndingALocalGameClosesItsFormsAndTheNextOneStartsLikeTheFirst) {
  StartLocalGame();
  RunTimers(5000);
  LocalCar()->LapTimes.push_back(61000);  // ms
  World().SetRaceState(RS_Finished);
  RunFrames(0.1);
  ASSERT_TRUE(frm->GLfrmResults->Visible);
  ASSERT_TRUE(frm->tmrResetStartCountdown.Enabled());

  PressKey(VK_ESCAPE);
  Click(frm->GLbtnStartLocalGame);  // "End Local Game"
  ASSERT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  for (const TGuiForm* form : {frm->GLfrmResults, frm->GLfrmSelectCar, frm->GLfrmAbout, frm->GLfrmJoinNetGame}) {
    EXPECT_FALSE(form->Visible) << form->Caption;
  }
  EXPECT_FALSE(frm->tmrResetStartCountdown.Enabled());
  EXPECT_FALSE(frm->tmrSelectCar.Enabled());
  RunTimers(10000);
  RunFrames(0.1);
  EXPECT_FALSE(HasMessage("Game Restart"));
  EXPECT_FALSE(frm->GLfrmResults->Visible);

  Click(frm->GLbtnStartLocalGame);
  ASSERT_EQ(dm->GameMode, kGameModeLocal);
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveSelectCar);
  EXPECT_EQ(World().RaceState(), RS_Running);
  EXPECT_EQ(LocalCar()->LapCount(), 0);
  frm->PollInput = [] {
    TInputStates states;
    states.Up = true;
    return states;
  };
  RunFrames(0.5);
  EXPECT_GT(LocalCar()->FSpeed, 0.0);
  EXPECT_FALSE(frm->GLfrmResults->Visible);
  // F9 lines it up and counts down as in the first game.
  PressKey(VK_F9);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  EXPECT_EQ(World().CountDownMs(), 6000);
}

// A game ended during its count-down must not start a race behind the menu: no "GO! GO! GO!"
// (nor its speech) for a game that is over.
TEST_F(GameMenusTest, EndingAGameDuringItsCountDownStopsTheCountDown) {
  StartLocalGame();
  PressKey(VK_F9);
  ASSERT_EQ(World().RaceState(), RS_CountDown);
  RunFrames(2.0);

  PressKey(VK_ESCAPE);
  Click(frm->GLbtnStartLocalGame);  // "End Local Game"
  ASSERT_EQ(dm->GameMode, kGameModeNone);
  RunFrames(8.0);
  EXPECT_FALSE(HasMessage("GO! GO! GO!"));
  EXPECT_NE(World().RaceState(), RS_CountDown);

  // The next game starts free to drive, like the first.
  Click(frm->GLbtnStartLocalGame);
  ASSERT_EQ(dm->GameMode, kGameModeLocal);
  EXPECT_EQ(World().RaceState(), RS_Running);
}

TEST_F(GameMenusTest, EndingAGameWhileTheCarSelectionIsOpenClosesIt) {
  StartLocalGame();
  PressKey(VK_ESCAPE);
  Click(frm->GLbtnStartLocalGame);  // "End Local Game"
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  EXPECT_FALSE(frm->GLDummyCubeSelectCar->Visible);
  EXPECT_FALSE(frm->tmrSelectCar.Enabled());
  PressKey(VK_ESCAPE);  // with no game the menu stays
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
}

// F9 a few seconds after a finish: the restart armed at the finish must not restart the race
// a second time during the new count-down.
TEST_F(GameMenusTest, ARestartByHandCancelsThePendingAutomaticRestart) {
  StartLocalGame();
  RunTimers(5000);
  World().SetRaceState(RS_Finished);
  RunTimers(3000);
  int restarts = 0;
  frm->OnMessageShown = [&restarts](const std::string& text) { restarts += text == "Game Restart" ? 1 : 0; };

  PressKey(VK_F9);
  EXPECT_FALSE(frm->tmrResetStartCountdown.Enabled());
  RunFrames(5.0);
  RunTimers(7000);

  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(World().RaceState(), RS_CountDown);
  EXPECT_EQ(World().CountDownMs(), 1000);  // still the count-down F9 began
}

// Every form sits in the same place: the menu must not print over the car selection or the
// standings, and each comes back as it was when the menu closes.
TEST_F(GameMenusTest, TheMenuHidesTheCarSelectionAndTheStandingsUntilItCloses) {
  StartLocalGame();
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveMain);
  Click(frm->GLbtnAboutTarvokk);  // the about box over it hides it too
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  Click(frm->GLbtnOk);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveSelectCar);

  RunTimers(5000);
  World().SetRaceState(RS_Finished);
  RunFrames(0.1);
  ASSERT_TRUE(frm->GLfrmResults->Visible);
  PressKey(VK_ESCAPE);
  RunFrames(0.1);
  EXPECT_FALSE(frm->GLfrmResults->Visible);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(frm->GLfrmResults->Visible);
}

TEST_F(GameMenusTest, F5StartsACountDownAtOncePausesARunningRaceAndResumesIt) {
  StartLocalGame();
  frm->RestartRace();
  RunFrames(1.0);
  ASSERT_EQ(World().RaceState(), RS_CountDown);

  frm->ToggleRace();
  EXPECT_EQ(World().RaceState(), RS_Running);

  frm->FMessages->clear();
  Voice.Spoken.clear();
  frm->ToggleRace();
  EXPECT_EQ(World().RaceState(), RS_Idle);
  EXPECT_TRUE(HasMessage("Game paused"));
  // The count-down cut short does not run on and end the pause by itself.
  RunFrames(7.0);
  EXPECT_EQ(World().RaceState(), RS_Idle);
  EXPECT_EQ(Voice.Spoken, std::vector<std::string>{"Game Paused"});

  frm->ToggleRace();
  EXPECT_EQ(World().RaceState(), RS_Running);
  // A finished race can be set running again too.
  World().SetRaceState(RS_Finished);
  frm->ToggleRace();
  EXPECT_EQ(World().RaceState(), RS_Running);
}

TEST_F(GameMenusTest, RestartAndPauseDoNothingOnAGuestOrWithoutAGame) {
  for (const uint8_t mode : {kGameModeNone, kGameModeJoined}) {
    SCOPED_TRACE("game mode " + std::to_string(mode));
    frm->SetGameMode(mode);
    frm->FMessages->clear();
    World().SetRaceState(RS_Running);
    frm->FMessages->clear();

    frm->RestartRace();
    frm->ToggleRace();
    frm->tmrResetStartCountdownTimer();

    EXPECT_EQ(World().RaceState(), RS_Running);
    EXPECT_TRUE(frm->FMessages->empty());
    EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  }
}

TEST_F(GameMenusTest, HostingOpensASessionBehindTheBusyCursorAndEndingItDisconnects) {
  Click(frm->GLbtnHostNetGame);

  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(dm->GameMode, kGameModeHosted);
  EXPECT_TRUE(frm->IsHost());
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, -1);
  EXPECT_EQ(frm->GLbtnHostNetGame->Caption, "End Net Game");
  EXPECT_EQ(BusyCursor, (std::vector<bool>{true, false}));
  EXPECT_EQ(dm->BusyCount, 0);

  frm->ShowMenu(true);
  Click(frm->GLbtnHostNetGame);
  EXPECT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_TRUE(dm->tmrDisconnect.Enabled());  // the session closes half a second later
  EXPECT_EQ(frm->GLbtnHostNetGame->Caption, "Host Net Game");
  EXPECT_TRUE(frm->GLfrmMain->Visible);
}

TEST_F(GameMenusTest, ASessionErrorWhileHostingIsReportedAndTheMenuStaysUsable) {
  WriteSetting("network", "port", "six");

  Click(frm->GLbtnHostNetGame);

  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);
  EXPECT_EQ(BusyCursor, (std::vector<bool>{true, false}));
  EXPECT_EQ(dm->BusyCount, 0);
  // The button can be pressed again once the player has fixed the setting.
  EXPECT_FALSE(frm->GLbtnHostNetGame->Pressed);
}

TEST_F(GameMenusTest, JoinNetGameOpensTheJoinFormWithTheLastAddress) {
  ASSERT_TRUE(WriteSetting("network", "host", "192.168.1.20"));

  Click(frm->GLbtnJoinNetGame);

  EXPECT_TRUE(frm->GLfrmJoinNetGame->Visible);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 1);
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "192.168.1.20");
  EXPECT_EQ(dm->GameMode, kGameModeNone);

  Click(frm->GLbtnBack);
  EXPECT_FALSE(frm->GLfrmJoinNetGame->Visible);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);
  EXPECT_EQ(dm->GameMode, kGameModeNone);

  // The join form can be opened again straight away.
  Click(frm->GLbtnJoinNetGame);
  EXPECT_TRUE(frm->GLfrmJoinNetGame->Visible);
}

TEST_F(GameMenusTest, TheJoinFormStartsEmptyWithoutAStoredAddress) {
  Click(frm->GLbtnJoinNetGame);
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "");
  EXPECT_EQ(ReadSetting("network", "host"), "");
}

TEST_F(GameMenusTest, JoinRemembersTheAddressHandsItToTheSessionAndKeepsTheFormOnFailure) {
  Click(frm->GLbtnJoinNetGame);
  frm->GLedtIPAddress->Caption = "127.0.0.1";
  // A port setting that is no number stops the attempt before anything goes on the wire.
  WriteSetting("network", "port", "six");

  Click(frm->GLbtnJoin);

  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(ReadSetting("network", "host"), "127.0.0.1");
  EXPECT_EQ(dm->Session().TcpIpHostName, "127.0.0.1");
  EXPECT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_TRUE(frm->GLfrmJoinNetGame->Visible);
  EXPECT_EQ(frm->FActiveForm, 1);
  EXPECT_FALSE(frm->GLbtnJoin->Pressed);
}

TEST_F(GameMenusTest, ClosingTheMenuAlsoClosesTheJoinForm) {
  Click(frm->GLbtnJoinNetGame);
  frm->ShowMenu(false);
  EXPECT_FALSE(frm->GLfrmJoinNetGame->Visible);
  EXPECT_EQ(frm->FActiveForm, -1);
}

// --- the keyboard in the forms, and the options form -------------------------------------

class FormKeysTest : public GameMenusTest {
 protected:
  void Key(uint16_t key) {
    Guarded([&] { frm->FormKeyDown(key); });
  }
  void Type(const std::string& text) {
    for (char c : text) Guarded([&] { frm->FormKeyPress(c); });
  }
  const TGuiButton* Focused(const TGuiForm& form) const {
    const TGuiButton* focused = nullptr;
    for (int i = 0; i < form.Count(); ++i) {
      if (form.Children(i)->Kind() != TNodeKind::GuiButton) continue;
      const auto* button = static_cast<const TGuiButton*>(form.Children(i));
      if (button->Focused) {
        EXPECT_EQ(focused, nullptr) << "two buttons focused";
        focused = button;
      }
    }
    return focused;
  }
  void OpenOptions() {
    Key(VK_TAB);
    while (Focused(*frm->GLfrmMain) != frm->GLbtnOptions) Key(VK_TAB);
    Key(VK_RETURN);
    ASSERT_TRUE(frm->GLfrmOptions->Visible);
    ASSERT_EQ(frm->FActiveForm, TfrmMain::kActiveOptions);
  }
  // Focuses an options row by the keyboard, from wherever the focus is.
  void FocusRow(const TGuiButton* row) {
    for (int i = 0; i < 20 && Focused(*frm->GLfrmOptions) != row; ++i) Key(VK_DOWN);
    ASSERT_EQ(Focused(*frm->GLfrmOptions), row);
  }
};

TEST_F(FormKeysTest, TabAndArrowsWalkTheShownButtonsAndEnterPressesTheFocusedOne) {
  // No game: Resume's row is hidden and skipped; the walk wraps round both ways.
  const std::vector<const TGuiButton*> order{frm->GLbtnStartLocalGame, frm->GLbtnJoinNetGame, frm->GLbtnHostNetGame,
                                             frm->GLbtnOptions, frm->GLbtnAboutTarvokk, frm->GLbtnChangeCourse,
                                             frm->GLbtnWatchReplay, frm->GLbtnHelp, frm->GLbtnQuit};
  for (const TGuiButton* expected : order) {
    Key(VK_TAB);
    EXPECT_EQ(Focused(*frm->GLfrmMain), expected);
  }
  Key(VK_DOWN);
  EXPECT_EQ(Focused(*frm->GLfrmMain), order.front());
  Key(VK_UP);
  EXPECT_EQ(Focused(*frm->GLfrmMain), order.back());
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_RETURN);  // About
  ASSERT_TRUE(frm->GLfrmAbout->Visible);
  Key(VK_ESCAPE);  // leaves the about box as Ok does
  EXPECT_FALSE(frm->GLfrmAbout->Visible);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveMain);

  // The car selection: arrows and Enter keep driving until Tab takes the keyboard into the
  // form; then the arrows pick a body and Enter takes it.
  Key(VK_TAB);
  Key(VK_RETURN);  // Start Local Game
  ASSERT_TRUE(frm->GLfrmSelectCar->Visible);
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_EQ(Focused(*frm->GLfrmSelectCar), nullptr);
  EXPECT_EQ(BodyOf(LocalCar()), "Sedan");
  Key(VK_TAB);
  Key(VK_RIGHT);
  EXPECT_EQ(Focused(*frm->GLfrmSelectCar), frm->GLbtnWagon);
  Key(VK_RETURN);
  EXPECT_EQ(BodyOf(LocalCar()), "Wagon");
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  ASSERT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(FormKeysTest, EveryOptionIsWrittenAtOnceAppliedAndShownAgainNextTime) {
  int volume = -1;
  std::vector<bool> fullScreenCalls, vsyncCalls;
  frm->SetFullScreen = [&](bool value) { fullScreenCalls.push_back(value); };
  frm->SetVsync = [&](bool value) { vsyncCalls.push_back(value); };
  frm->SetSoundVolume = [&](int percent) { volume = percent; };
  OpenOptions();

  struct TRowChange {
    const TGuiButton* Row;
    uint16_t Key;
    const char* Section;
    const char* Ident;
    const char* Expected;
  };
  // Defaults: control set 0, first voice, 100 %, skill 2, windowed, vsync on; the test folder
  // races alone (0 drivers).
  const TRowChange changes[] = {
      {frm->GLbtnOptControls, VK_RIGHT, "controls", "control_set_nr", "1"},
      {frm->GLbtnOptVoice, VK_RIGHT, "General", "SpeechEngine", "0"},  // automatic, then the one voice
      {frm->GLbtnOptVoice, VK_RIGHT, "General", "SpeechEngine", "-2"},  // then none
      {frm->GLbtnOptVolume, VK_LEFT, "sound", "volume", "90"},
      {frm->GLbtnOptVolume, VK_RIGHT, "sound", "volume", "100"},
      {frm->GLbtnOptVolume, VK_RIGHT, "sound", "volume", "10"},  // round to the quietest, not to silence
      {frm->GLbtnOptVolume, VK_LEFT, "sound", "volume", "0"},
      {frm->GLbtnOptVolume, VK_LEFT, "sound", "volume", "0"},  // silence only on the way down, and there it stops
      {frm->GLbtnOptDrivers, VK_LEFT, "ai", "drivers", "5"},  // wraps
      {frm->GLbtnOptDrivers, VK_LEFT, "ai", "drivers", "4"},
      {frm->GLbtnOptSkill, VK_RIGHT, "ai", "skill", "3"},
      {frm->GLbtnOptSkill, VK_RIGHT, "ai", "skill", "1"},  // wraps
      {frm->GLbtnOptFullScreen, VK_RETURN, "video", "fullscreen", "1"},
      {frm->GLbtnOptVsync, VK_RIGHT, "video", "vsync", "0"},
      {frm->GLbtnOptGhost, VK_RIGHT, "records", "ghost", "0"},
  };
  for (const TRowChange& change : changes) {
    SCOPED_TRACE(change.Row->Caption);
    FocusRow(change.Row);
    Key(change.Key);
    EXPECT_EQ(ReadSetting(change.Section, change.Ident), change.Expected);
    EXPECT_EQ(Focused(*frm->GLfrmOptions), change.Row) << "the focus stays on the row";
  }
  EXPECT_EQ(frm->FControlSet, 1);
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(fullScreenCalls, std::vector<bool>{true});
  EXPECT_EQ(vsyncCalls, std::vector<bool>{false});

  // Escape goes back to the main menu; the form shows the stored values when it opens again.
  Key(VK_ESCAPE);
  EXPECT_FALSE(frm->GLfrmOptions->Visible);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  OpenOptions();
  EXPECT_EQ(frm->GLbtnOptControls->Caption, "Controls: Z/X and arrows");
  EXPECT_EQ(frm->GLbtnOptVoice->Caption, "Voice: none");
  EXPECT_EQ(frm->GLbtnOptVolume->Caption, "Sound volume: 0 %");
  EXPECT_EQ(frm->GLbtnOptDrivers->Caption, "Computer drivers: 4");
  EXPECT_EQ(frm->GLbtnOptSkill->Caption, "Driver skill: 1");
  EXPECT_EQ(frm->GLbtnOptFullScreen->Caption, "Full screen: on");
  EXPECT_EQ(frm->GLbtnOptVsync->Caption, "Wait for display: off");
  EXPECT_EQ(frm->GLbtnOptGhost->Caption, "Ghost of best lap: off");
  EXPECT_FALSE(frm->FRaceKeeping->GhostEnabled());
  ASSERT_TRUE(Errors.empty()) << Errors.front();
}

// The window system may take its time to follow: each press toggles the last choice made.
TEST_F(FormKeysTest, F11TogglesFullScreenFromTheStoredChoiceAndKeepsIt) {
  std::vector<bool> calls;
  frm->SetFullScreen = [&](bool value) { calls.push_back(value); };
  Key(VK_F11);
  EXPECT_EQ(ReadSetting("video", "fullscreen"), "1");
  Key(VK_F11);
  Key(VK_F11);
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(ReadSetting("video", "fullscreen"), "1");
  OpenOptions();
  EXPECT_EQ(frm->GLbtnOptFullScreen->Caption, "Full screen: on");
  Key(VK_F11);
  EXPECT_EQ(frm->GLbtnOptFullScreen->Caption, "Full screen: off");
}

// A click on "Sound volume" takes the next step and wraps, so a click can also lower it; a
// volume typed into the file between steps goes to the next step.
// One click on "Sound volume: 100 %" muted the game.
TEST_F(FormKeysTest, AClickOnTheVolumeStepsItAndNeverMutes) {
  int volume = -1;
  frm->SetSoundVolume = [&](int percent) { volume = percent; };
  OpenOptions();
  frm->LayoutForms();
  for (const char* expected : {"10", "20", "30"}) {
    Click(frm->GLbtnOptVolume);
    EXPECT_EQ(ReadSetting("sound", "volume"), expected);
  }
  EXPECT_EQ(volume, 30);
  WriteSetting("sound", "volume", "95");
  Click(frm->GLbtnOptVolume);
  EXPECT_EQ(ReadSetting("sound", "volume"), "100");
  WriteSetting("sound", "volume", "55");
  FocusRow(frm->GLbtnOptVolume);
  Key(VK_LEFT);
  EXPECT_EQ(ReadSetting("sound", "volume"), "50");
}

// Editing a text starts with all of it selected: typing replaces it instead of adding to it
// ("PlayerAce Racer"), the first erase clears it, and Enter keeps it as it was.
TEST_F(FormKeysTest, EditingATextFieldStartsWithItsTextSelected) {
  OpenOptions();
  FocusRow(frm->GLbtnOptName);
  Key(VK_RETURN);
  EXPECT_EQ(frm->GLbtnOptName->Caption, "Name: [Player]");
  Type("Ace Racer");
  EXPECT_EQ(frm->GLbtnOptName->Caption, "Name: Ace Racer_");
  Key(VK_BACK);
  Key(VK_RETURN);
  EXPECT_EQ(ReadSetting("player", "name"), "Ace Race");

  Key(VK_RETURN);  // again, and kept as it is
  Key(VK_RETURN);
  EXPECT_EQ(ReadSetting("player", "name"), "Ace Race");
  Key(VK_RETURN);
  Key(VK_BACK);
  EXPECT_EQ(frm->GLbtnOptName->Caption, "Name: _");
  Type("Bo");
  Key(VK_DOWN);
  EXPECT_EQ(ReadSetting("player", "name"), "Bo");

  // The join form's address: the last one, selected.
  Key(VK_ESCAPE);
  ASSERT_TRUE(WriteSetting("network", "host", "192.168.1.20"));
  frm->dm = nullptr;
  frm->GLbtnJoinNetGameButtonClick();
  EXPECT_TRUE(frm->GLedtIPAddress->Selected);
  Type("10.0.0.7");
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "10.0.0.7");
  EXPECT_FALSE(frm->GLedtIPAddress->Selected);
  Key(VK_BACK);
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "10.0.0.");
  frm->GLbtnBackButtonClick();
  frm->GLbtnJoinNetGameButtonClick();
  Key(VK_BACK);
  EXPECT_EQ(frm->GLedtIPAddress->Caption, "");
  frm->dm = dm.get();
}

TEST_F(FormKeysTest, TheTypedNameIsKeptCleanedAsTheSessionWantsIt) {
  OpenOptions();
  FocusRow(frm->GLbtnOptName);
  struct TNameCase {
    std::string Typed;
    std::string Kept;
  };
  const TNameCase cases[] = {
      {"  Ann Racer  ", "Ann Racer"},
      {"", "Player"},
      {std::string("A\x01" "B"), "A B"},  // what typing never sends, but a file edit can
      {std::string(100, 'x'), std::string(MaxNameSize, 'x')},
  };
  for (const TNameCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Key(VK_RETURN);  // start typing, over the name shown
    for (size_t i = 0; i < MaxNameSize; ++i) Key(VK_BACK);
    frm->FTypedName = c.Typed;  // as typed, control characters included
    Key(VK_RETURN);
    EXPECT_EQ(ReadSetting("player", "name"), c.Kept);
    EXPECT_EQ(dm->PlayerName, c.Kept);
  }
  // Typing letters: view keys such as N (night) do not react meanwhile; leaving the row keeps it.
  Key(VK_RETURN);
  for (size_t i = 0; i < MaxNameSize; ++i) Key(VK_BACK);
  EXPECT_EQ(frm->GLbtnOptName->Caption, "Name: _");
  Type("Nina");
  Key(VK_DOWN);
  EXPECT_EQ(ReadSetting("player", "name"), "Nina");
  EXPECT_EQ(frm->GLbtnOptName->Caption, "Name: Nina");
}

TEST_F(FormKeysTest, AcceptPutsTheShownBodyOnTheLocalCarAndEscapeDoesNot) {
  StartLocalGame();
  RunTimers(6000);  // the car selection closes
  Key(VK_ESCAPE);   // the menu over the game
  ASSERT_TRUE(frm->GLfrmMain->Visible);
  OpenOptions();
  EXPECT_EQ(frm->GLbtnOptCar->Caption, "Car: Sedan (Change)");
  FocusRow(frm->GLbtnOptCar);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(frm->GLbtnOptCar->Caption, "Car: Van (Change)");
  Key(VK_ESCAPE);
  EXPECT_EQ(BodyOf(LocalCar()), "Sedan");

  OpenOptions();
  FocusRow(frm->GLbtnOptCar);
  Key(VK_LEFT);  // Sedan back to Van
  FocusRow(frm->GLbtnOptAccept);
  Key(VK_RETURN);
  EXPECT_EQ(BodyOf(LocalCar()), "Van");
  EXPECT_FALSE(frm->GLfrmOptions->Visible);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveMain);
}

TEST_F(GameMenusTest, LayoutCentresTheFormsInAViewOf631Pixels) {
  frm->ViewWidth = 631;
  frm->LayoutForms();

  EXPECT_FLOAT_EQ(frm->GLfrmMain->Left, 165.5f);
  EXPECT_FLOAT_EQ(frm->GLfrmMain->Top, 100.0f);
  const float rows[] = {140.0f, 167.25f, 194.5f, 221.75f, 249.0f, 276.25f, 303.5f, 330.75f, 358.0f, 385.25f};
  ASSERT_EQ(frm->GLfrmMain->Count(), 10);
  for (int i = 0; i < 10; ++i) {
    const auto* button = static_cast<const TGuiButton*>(frm->GLfrmMain->Children(i));
    EXPECT_FLOAT_EQ(button->Left, 245.5f) << button->Caption;
    EXPECT_FLOAT_EQ(button->Top, rows[i]) << button->Caption;
  }
  // Dialogs keep their arrangement: the car selection (400 wide) and the about box (250).
  EXPECT_FLOAT_EQ(frm->GLfrmSelectCar->Left, 115.5f);
  EXPECT_FLOAT_EQ(frm->GLfrmSelectCar->Top, 100.0f);
  EXPECT_FLOAT_EQ(frm->GLbtnSedan->Left, 145.5f);
  EXPECT_FLOAT_EQ(frm->GLbtnSedan->Top, 230.0f);
  EXPECT_FLOAT_EQ(frm->GLbtnVan->Left, 385.5f);
  EXPECT_FLOAT_EQ(frm->GLfrmAbout->Left, 190.5f);
  EXPECT_FLOAT_EQ(frm->GLbtnOk->Left, 340.5f);
  EXPECT_FLOAT_EQ(frm->GLbtnOk->Top, 210.0f);

  // A wider view moves everything by half the difference; a second pass changes nothing.
  frm->ViewWidth = 831;
  frm->LayoutForms();
  frm->LayoutForms();
  EXPECT_FLOAT_EQ(frm->GLfrmMain->Left, 265.5f);
  EXPECT_FLOAT_EQ(frm->GLbtnQuit->Left, 345.5f);
  EXPECT_FLOAT_EQ(frm->GLbtnQuit->Top, 385.25f);
  EXPECT_FLOAT_EQ(frm->GLbtnSedan->Left, 245.5f);
  EXPECT_FLOAT_EQ(frm->GLbtnSedan->Top, 230.0f);
  EXPECT_FLOAT_EQ(frm->GLbtnOk->Left, 440.5f);
}

TEST_F(GameMenusTest, LayoutHangsTheFormsFromTheRootJustBeforeItsLastChild) {
  TSceneNode& root = frm->GLScene1.Objects();
  frm->SpawnCar();  // world objects are added at the end of the root
  const TSceneNode* last = root.Children(root.Count() - 1);

  frm->LayoutForms();

  EXPECT_EQ(root.Children(root.Count() - 1), last);
  EXPECT_EQ(root.Children(root.Count() - 2), frm->GLfrmMain);  // drawn over the others
  for (const TGuiForm* form :
       {frm->GLfrmMain, frm->GLfrmSelectCar, frm->GLfrmAbout, frm->GLfrmJoinNetGame, frm->GLfrmResults}) {
    EXPECT_EQ(form->Parent(), &root) << form->Caption;
  }
  // Shown and hidden with its anchor still works once the form hangs elsewhere.
  frm->ShowMenu(false);
  frm->ShowSelectCarForm(true);
  EXPECT_TRUE(frm->GLfrmSelectCar->Visible);
  EXPECT_TRUE(frm->GLDummyCubeSelectCar->Visible);
}

TEST_F(GameMenusTest, FormsHaveTheirDesignedSizesAndColours) {
  struct Case {
    const TGuiForm* form;
    const char* caption;
    float width, height;
  };
  for (const Case& c : {Case{frm->GLfrmMain, "Velmora", 300, 334.25f}, Case{frm->GLfrmSelectCar, "Select Car", 400, 245},
                        Case{frm->GLfrmAbout, "About", 250, 150}, Case{frm->GLfrmResults, "Results", 400, 150},
                        Case{frm->GLfrmJoinNetGame, "Join Net Game", 300, 160}}) {
    EXPECT_EQ(c.form->Caption, c.caption);
    EXPECT_EQ(c.form->Width, c.width) << c.caption;
    EXPECT_EQ(c.form->Height, c.height) << c.caption;
    EXPECT_EQ(c.form->DefaultColor, glm::vec4(0, 0, 1, 1)) << c.caption;
    EXPECT_EQ(c.form->TitleColor, glm::vec4(1, 1, 1, 1)) << c.caption;
    EXPECT_EQ(c.form->Alpha, 0.5f) << c.caption;
  }
  // Forms laid out as menus grow with their rows: the last row stays inside the frame.
  frm->LayoutForms();
  for (const TGuiForm* form : {frm->GLfrmMain, frm->GLfrmOptions}) {
    const auto* last = static_cast<const TGuiComponent*>(form->Children(form->Count() - 1));
    EXPECT_LE(last->Top + last->Height, form->Top + form->Height) << form->Caption;
  }
  EXPECT_EQ(frm->GLbtnQuit->DefaultColor, glm::vec4(0.529f, 0.808f, 0.922f, 1));
  EXPECT_EQ(frm->GLbtnQuit->FocusedColor, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(frm->GLbtnQuit->Width, 140);
  EXPECT_EQ(frm->GLbtnSedan->Width, 100);
  EXPECT_EQ(frm->GLbtnOk->Width, 80);
}

// A guest of the game's session, on its own thread and clock, that writes down the host's
// commands ("Restart", "RaceEnabled:1", ...) and the car states ("state 7" for car id 7) in
// the order they arrive.
class TListeningGuest {
 public:
  explicit TListeningGuest(uint16_t hostPort) {
    FThread = std::thread([this, hostPort] { Run(hostPort); });
  }
  ~TListeningGuest() {
    FStop = true;
    FThread.join();
  }
  TListeningGuest(const TListeningGuest&) = delete;
  TListeningGuest& operator=(const TListeningGuest&) = delete;

  bool Joined() const { return FJoined; }
  bool Failed() const { return FFailed; }
  std::vector<std::string> Heard() const {
    const std::lock_guard<std::mutex> lock(FMutex);
    return FHeard;
  }
  void Forget() {
    const std::lock_guard<std::mutex> lock(FMutex);
    FHeard.clear();
  }

 private:
  void Run(uint16_t hostPort) {
    TSession session(SystemClock());
    session.TcpIpHostName = "127.0.0.1";
    session.TcpIpPort = hostPort;
    session.OnMessage = [this](TPlayerId, const uint8_t* data, std::size_t size) { Hear(data, size); };
    try {
      session.SelectProvider(TSession::ProviderName);
      session.FindSessions(3000);
      session.Join("Tarvokk", "Listener");
    } catch (const std::exception&) {
      FFailed = true;
      return;
    }
    FJoined = true;
    while (!FStop) {
      session.Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void Hear(const uint8_t* data, std::size_t size) {
    if (size < 12) return;
    int32_t kind = 0, second = 0;
    std::memcpy(&kind, data, 4);
    std::memcpy(&second, data + 4, 4);
    std::string heard;
    if (kind == 10 && second >= 0 && 8 + static_cast<std::size_t>(second) <= size) {
      heard.assign(reinterpret_cast<const char*>(data + 8), static_cast<std::size_t>(second));
    } else if (kind == 6 && size >= 52) {
      float id = 0;
      std::memcpy(&id, data + 8, 4);
      heard = "state " + std::to_string(static_cast<int>(id));
    } else {
      return;
    }
    const std::lock_guard<std::mutex> lock(FMutex);
    FHeard.push_back(heard);
  }

  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FJoined{false};
  std::atomic<bool> FFailed{false};
  mutable std::mutex FMutex;
  std::vector<std::string> FHeard;
};

class HostedGameTest : public GameMenusTest {
 protected:
  // Services the host's session until `done` or ten seconds of real time have passed.
  template <class F>
  bool ServiceUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Guarded([this] { dm->Service(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(HostedGameTest, TheHostsRestartReachesGuestsBeforeTheRaceStateItCausesThenEveryCar) {
  const uint16_t port = static_cast<uint16_t>(std::stoi(ReadSetting("network", "port")));
  Click(frm->GLbtnHostNetGame);
  ASSERT_EQ(dm->GameMode, kGameModeHosted);
  TListeningGuest guest(port);
  ASSERT_TRUE(ServiceUntil([&] { return guest.Joined() || guest.Failed(); }));
  ASSERT_TRUE(guest.Joined());
  guest.Forget();

  frm->RestartRace();

  std::vector<std::string> expected = {"Restart", "RaceEnabled:1"};
  for (int i = 0; i < World().CarCount(); ++i) {
    expected.push_back("state " + std::to_string(World().CarByIndex(i)->GetId()));
  }
  ASSERT_TRUE(ServiceUntil([&] { return guest.Heard().size() >= expected.size(); }));
  EXPECT_EQ(guest.Heard(), expected);
  EXPECT_TRUE(HasMessage("Game Restart"));

  // Each second of the count-down goes to the guests before it is spoken; the start too.
  guest.Forget();
  Voice.Spoken.clear();
  RunFrames(6.0);
  const std::vector<std::string> countDown = {"CountDown:6", "CountDown:5", "CountDown:4", "CountDown:3",
                                              "CountDown:2", "CountDown:1", "RaceEnabled:2"};
  ASSERT_TRUE(ServiceUntil([&] { return guest.Heard().size() >= countDown.size(); }));
  EXPECT_EQ(guest.Heard(), countDown);
  EXPECT_EQ(Voice.Spoken, (std::vector<std::string>{"6", "5", "4", "3", "2", "1", "Go"}));

  // A finished race on the host arms the automatic restart and tells the guests.
  guest.Forget();
  World().SetRaceState(RS_Finished);
  EXPECT_TRUE(frm->tmrResetStartCountdown.Enabled());
  ASSERT_TRUE(ServiceUntil([&] { return !guest.Heard().empty(); }));
  EXPECT_EQ(guest.Heard(), std::vector<std::string>{"RaceEnabled:3"});
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The Controls form from the options: a row pressed waits for the next input and binds it,
// an input used twice is marked on both rows, Escape keeps the old binding, "Defaults" brings
// the control set's back, and every change is in the settings file at once.
TEST_F(FormKeysTest, TheControlsFormRebindsMarksTwiceAndRestoresDefaults) {
  OpenOptions();
  ASSERT_TRUE(frm->FControlOptions);
  TGuiButton* opener = nullptr;
  for (int i = 0; i < frm->GLfrmOptions->Count(); ++i) {
    auto* child = static_cast<TGuiButton*>(frm->GLfrmOptions->Children(i));
    if (child->Kind() == TNodeKind::GuiButton && child->Caption == "Controls...") opener = child;
  }
  ASSERT_NE(opener, nullptr);
  FocusRow(opener);
  Key(VK_RETURN);
  TGuiForm* const controls = frm->FControlOptions->ControlsForm();
  ASSERT_TRUE(controls->Visible);
  EXPECT_FALSE(frm->GLfrmOptions->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveControls);
  const auto row = [controls](TControlAction action) {
    return static_cast<TGuiButton*>(controls->Children(static_cast<int>(action)));
  };
  EXPECT_EQ(row(TControlAction::Accelerate)->Caption, "Accelerate: Up, Keypad 8 | Right trigger, D-pad up");

  Key(VK_DOWN);  // the first row
  Key(VK_RETURN);
  ASSERT_TRUE(frm->FControlOptions->Capturing());
  EXPECT_TRUE(frm->FControlOptions->Capture(TControlDevice::Keyboard, "W"));
  EXPECT_EQ(row(TControlAction::Accelerate)->Caption, "Accelerate: W | Right trigger, D-pad up");
  EXPECT_EQ(ReadSetting("keys", "accelerate"), "W");
  EXPECT_EQ(frm->Controls.Bindings().Inputs(TControlDevice::Keyboard, TControlAction::Accelerate),
            std::vector<std::string>{"W"});

  Key(VK_DOWN);  // Brake, on the pad
  Key(VK_RETURN);
  EXPECT_TRUE(frm->FControlOptions->Capture(TControlDevice::Pad, "righttrigger"));
  EXPECT_EQ(row(TControlAction::Brake)->Caption, "Brake: Down, Keypad 2 | Right trigger  (used twice)");
  EXPECT_EQ(row(TControlAction::Accelerate)->Caption, "Accelerate: W | Right trigger, D-pad up  (used twice)");
  EXPECT_EQ(ReadSetting("pad", "brake"), "righttrigger");

  // Escape while a row waits keeps its binding and the form open; nothing waits afterwards.
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_TRUE(controls->Visible);
  EXPECT_FALSE(frm->FControlOptions->Capture(TControlDevice::Keyboard, "Q"));
  EXPECT_EQ(ReadSetting("pad", "brake"), "righttrigger");

  TGuiButton* const defaults = static_cast<TGuiButton*>(controls->Children(static_cast<int>(kControlActionCount)));
  ASSERT_EQ(defaults->Caption, "Defaults");
  defaults->OnButtonClick();
  EXPECT_EQ(ReadSetting("keys", "accelerate"), "Up, Keypad 8");
  EXPECT_EQ(ReadSetting("pad", "brake"), "lefttrigger, dpdown");
  EXPECT_EQ(row(TControlAction::Brake)->Caption.find("twice"), std::string::npos);

  Key(VK_ESCAPE);  // back to the options
  EXPECT_FALSE(controls->Visible);
  EXPECT_TRUE(frm->GLfrmOptions->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveOptions);
  ASSERT_TRUE(Errors.empty()) << Errors.front();
}

// The pad rumbles briefly at "Go" and on a crash as hard as the crash was; not without a game.
TEST_F(GameMenusTest, ThePadRumblesAtTheStartAndOnACrash) {
  std::vector<TRumble> rumbles;
  frm->Rumble = [&rumbles](const TRumble& rumble) { rumbles.push_back(rumble); };
  World().SetRaceState(RS_Idle);
  World().SetRaceState(RS_Running);
  EXPECT_TRUE(rumbles.empty()) << "no game, no rumble";

  StartLocalGame();
  frm->RestartRace();
  RunFrames(6.0);
  ASSERT_EQ(World().RaceState(), RS_Running);
  ASSERT_EQ(rumbles.size(), 1u);
  EXPECT_EQ(rumbles[0].Strength, TRumbleCues::kStartStrength);

  // Another car right where the player's stands, hit at speed.
  TGameCar* const car = LocalCar();
  ASSERT_NE(car, nullptr);
  frm->SpawnCar();
  TGameCar* const other = World().CarByIndex(World().CarCount() - 1);
  ASSERT_NE(other, car);
  other->GetPosition().SetVector(car->Root().Position());
  car->FSpeed = 250.0;
  RunFrames(0.1);
  ASSERT_EQ(rumbles.size(), 2u);
  EXPECT_NEAR(rumbles[1].Strength, 1.0, 1e-9);  // 250 forward to 75 back
  EXPECT_EQ(rumbles[1].DurationMs, TRumbleCues::kImpactMs);
}

// Steering, the trigger dead zone and rumble are options rows, kept in [pad].
TEST_F(FormKeysTest, ThePadRowsStepAndAreKept) {
  OpenOptions();
  const TPadResponse before = frm->Controls.Response();
  std::vector<TGuiButton*> rows;
  for (int i = 0; i < frm->GLfrmOptions->Count(); ++i) {
    auto* child = static_cast<TGuiButton*>(frm->GLfrmOptions->Children(i));
    if (child->Kind() != TNodeKind::GuiButton) continue;
    for (const char* start : {"Steering: ", "Trigger dead zone: ", "Rumble: "}) {
      if (child->Caption.starts_with(start)) rows.push_back(child);
    }
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->Caption, "Steering: normal");
  FocusRow(rows[0]);
  Key(VK_RIGHT);
  EXPECT_EQ(rows[0]->Caption, "Steering: sharp");
  EXPECT_EQ(ReadSetting("pad", "steering_curve"), "0.5");
  FocusRow(rows[1]);
  Key(VK_RIGHT);
  EXPECT_EQ(rows[1]->Caption, "Trigger dead zone: 10 %");
  FocusRow(rows[2]);
  Key(VK_RETURN);
  EXPECT_EQ(rows[2]->Caption, "Rumble: off");
  EXPECT_FALSE(frm->Controls.Response().Rumble);
  EXPECT_EQ(ReadSetting("pad", "rumble"), "0");

  frm->Controls.SetResponse(before);
}

// Nothing in the game told the keys: they were only in the README.
TEST_F(GameMenusTest, HelpListsTheKeysFromTheMenuAndOverARaceAndGoesBackWhereItCameFrom) {
  const auto helpText = [this] {
    std::string text;
    for (int i = 0; i < frm->FHelp->Form()->Count(); ++i) {
      if (frm->FHelp->Form()->Children(i)->Kind() == TNodeKind::GuiLabel) {
        text += static_cast<const TGuiLabel*>(frm->FHelp->Form()->Children(i))->Caption + "\n";
      }
    }
    return text;
  };
  Click(frm->GLbtnHelp);
  ASSERT_TRUE(frm->FHelp->Form()->Visible);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveHelp);
  for (const char* key : {"F9", "F5", "Tab (hold)", "M", "C", "D / N", "T", "Up / Down", "F1"}) {
    EXPECT_NE(helpText().find(std::string(key) + "\n"), std::string::npos) << key;
  }
  Click(frm->FHelp->BackButton());
  EXPECT_FALSE(frm->FHelp->Form()->Visible);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveMain);

  // F1 in a race, with the pedals on Z and X as the options' control set row puts them: over
  // the race, and Escape leaves it for the race.
  WriteSetting("controls", "control_set_nr", "1");
  frm->ReadControlSet();
  frm->Controls.ApplyControlSet(1);
  StartLocalGame();
  RunTimers(5000);
  ASSERT_FALSE(frm->GLfrmSelectCar->Visible);
  PressKey(VK_F1);
  ASSERT_TRUE(frm->FHelp->Form()->Visible);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  EXPECT_NE(helpText().find("Z / X\n"), std::string::npos);
  // Laid out inside the form, the Back button under the rows.
  const TGuiForm& form = *frm->FHelp->Form();
  EXPECT_LE(frm->FHelp->BackButton()->Top + frm->FHelp->BackButton()->Height, form.Top + form.Height);
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(frm->FHelp->Form()->Visible);
  EXPECT_FALSE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveNone);
  PressKey(VK_F1);
  PressKey(VK_F1);
  EXPECT_FALSE(frm->FHelp->Form()->Visible);
}

// The Help form named the fixed keys after the keys could be bound anew.
TEST(HelpKeysTest, TheHelpNamesTheKeysAsBound) {
  TControlBindings bindings = TControlBindings::Defaults(0);
  bindings.Bind(TControlDevice::Keyboard, TControlAction::Accelerate, {"W", "Up"});
  bindings.Bind(TControlDevice::Keyboard, TControlAction::Restart, {"R"});
  bindings.Bind(TControlDevice::Keyboard, TControlAction::Map, {});
  const std::vector<THelpLine> lines = RaceKeyHelp(bindings);
  const auto keysFor = [&lines](const std::string& does) {
    for (const THelpLine& line : lines) {
      if (line.Does == does) return line.Keys;
    }
    return std::string("(missing)");
  };
  EXPECT_EQ(keysFor("accelerate / brake, reverse"), "W / Down");
  EXPECT_EQ(keysFor("restart the race"), "R");
  EXPECT_EQ(keysFor("course map"), "none");
  EXPECT_EQ(keysFor("standings"), "Tab (hold)");
  EXPECT_EQ(keysFor("this help"), "F1");
}

// Select Car never said that it picks for you after five seconds.
TEST_F(GameMenusTest, TheCarSelectionCountsDownTheSecondsBeforeItKeepsTheCar) {
  StartLocalGame();
  RunFrames(0.1);
  EXPECT_EQ(frm->GLlblSelectCarCountdown->Caption, "Sedan chosen for you in 5 s");
  RunTimers(1500);
  RunFrames(0.1);
  EXPECT_EQ(frm->GLlblSelectCarCountdown->Caption, "Sedan chosen for you in 4 s");
  EXPECT_EQ(SelectCarCountdownText("Van", 0), "Van chosen for you in 1 s");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The body chosen was forgotten: every start was a sedan again.
TEST_F(GameMenusTest, ANewGameStartsInTheBodyChosenLast) {
  Click(frm->GLbtnStartLocalGame);
  ASSERT_TRUE(frm->GLfrmSelectCar->Visible);
  Click(frm->GLbtnWagon);
  EXPECT_EQ(ReadSetting("player", "body"), "3");
  PressKey(VK_ESCAPE);
  Click(frm->GLbtnStartLocalGame);  // "End Local Game"
  ASSERT_EQ(dm->GameMode, kGameModeNone);

  WriteSetting("player", "body", "2");  // as the last run left it
  Click(frm->GLbtnStartLocalGame);
  ASSERT_EQ(dm->GameMode, kGameModeLocal);
  const TGameCar* car = World().CarByID(frm->LocalCarID);
  ASSERT_NE(car, nullptr);
  EXPECT_NE(dynamic_cast<const TGameCarVan*>(car), nullptr);
  EXPECT_EQ(frm->LocalCarID, World().CarByIndex(0)->GetId());
}

}  // namespace
}  // namespace velmora
