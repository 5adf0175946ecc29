// What the main window writes over the view and announces: the message lines and their
// ageing, the say line, the standings, the race's events, and the ambient sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/random.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "game/main_window.h"
#include "net/network_module.h"
#include "common/voice_service.h"
#include "support/game_folder.h"
#include "support/recording_sound.h"
#include "world/car.h"

namespace velmora {
namespace {

constexpr uint8_t kGroundGrey = 40;
constexpr float kGroundHeight = kGroundGrey * 0.25f;  // scene units: what that grey stands for

class TRecordingVoice : public IVoiceService {
 public:
  std::vector<std::string> Spoken;  // interrupting speech is marked with a leading '!'
  std::vector<std::string> Voices() override { return {"Test voice"}; }
  void SetVoice(int) override {}
  void Speak(const std::string& text, bool interrupt) override { Spoken.push_back((interrupt ? "!" : "") + text); }
  void Beep(int, int) override {}
};

// A started game in a program folder of its own, with a network module that has no session:
// this peer is never the host. Errors are recorded.
class HudMessagesTest : public ::testing::Test {
 protected:
  HudMessagesTest() {
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
    frm = std::make_unique<TfrmMain>(clock);
    Guarded([this] { frm->FormCreate(); });
    dm = std::make_unique<Tdm>(clock, &Voice);
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
    frm->FMessages->clear();
    frm->RedrawMessages();
    Voice.Spoken.clear();
  }

  ~HudMessagesTest() override {
    dm.reset();
    frm->dm = nullptr;
    frm.reset();
    SetErrorHandler({});
  }

  const std::string& Lines() const { return frm->HUDtxt->Text; }
  float LinesTop() const { return frm->HUDtxt->TextPosition.y; }
  TGLCarGameWorld& World() const { return frm->GLCarGameWorld1; }

  testing::TGameFolder FFolder{"!LAPS 3\n", kGroundGrey};
  TManualClock clock{5000};
  TRecordingVoice Voice;
  std::vector<std::string> Errors;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
};

// --- messages ----------------------------------------------------------------------------

TEST_F(HudMessagesTest, ABurstShowsWholeNewestFirstAndDrainsOldestFirst) {
  frm->AddMessage("one");
  frm->AddMessage("two");
  frm->AddMessage("three");
  EXPECT_EQ(Lines(), "three\r\ntwo\r\none\r\n");

  // One entry leaves every tick while five or more are listed, one every other tick after.
  const std::vector<std::string> afterTick = {
      "three\r\ntwo\r\none\r\n",  // 4 entries
      "three\r\ntwo\r\none\r\n",  // 5
      "three\r\ntwo\r\n",         // "one" leaves
      "three\r\ntwo\r\n",         // 5
      "three\r\n",                // "two" leaves
      "three\r\n",                // 5
      "",                         // "three" leaves
  };
  for (size_t tick = 0; tick < afterTick.size(); ++tick) {
    frm->AgeMessages();
    EXPECT_EQ(Lines(), afterTick[tick]) << "tick " << tick + 1;
  }
}

TEST_F(HudMessagesTest, AFloodKeepsOnlyTheNewestFiftyLines) {
  for (int i = 1; i <= 10000; ++i) frm->AddMessage("Mallory> " + std::to_string(i));
  EXPECT_EQ(frm->FMessages->size(), 50u);
  EXPECT_TRUE(Lines().starts_with("Mallory> 10000\r\nMallory> 9999\r\n")) << Lines().substr(0, 40);
  EXPECT_TRUE(Lines().ends_with("Mallory> 9951\r\n"));
}

TEST_F(HudMessagesTest, ALoneMessageLeavesAtTheFifthTickOrLaterWhenTheListIdles) {
  struct Case {
    int idleTicks;    // ticks before the message arrives, from an empty list
    int leavesAtTick;
  };
  // Idling, the list holds 1, 2, 3, 4, 5, 4, 5, ... entries.
  for (const Case c : {Case{0, 5}, Case{4, 9}, Case{5, 10}, Case{6, 9}}) {
    frm->FMessages->clear();
    for (int i = 0; i < c.idleTicks; ++i) frm->AgeMessages();
    frm->AddMessage("hello");
    int tick = 0;
    while (Lines() == "hello\r\n" && tick < 20) {
      ++tick;
      frm->AgeMessages();
    }
    EXPECT_EQ(tick, c.leavesAtTick) << "after " << c.idleTicks << " idle ticks";
  }
}

TEST_F(HudMessagesTest, TheIdleListAlternatesBetweenFourAndFiveEntries) {
  std::vector<size_t> sizes;
  for (int i = 0; i < 9; ++i) {
    frm->AgeMessages();
    sizes.push_back(frm->FMessages->size());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 4, 5, 4, 5, 4, 5}));
  EXPECT_EQ(Lines(), "");
}

TEST_F(HudMessagesTest, AnEmptyTextTakesAPlaceButShowsNoLine) {
  frm->AddMessage("first");
  frm->AddMessage("");
  frm->AddMessage("last");
  EXPECT_EQ(frm->FMessages->size(), 3u);
  EXPECT_EQ(Lines(), "last\r\nfirst\r\n");
}

TEST_F(HudMessagesTest, TheSayLinePushesTheMessagesDownWhileItIsOpen) {
  frm->AddMessage("hello");
  ASSERT_FLOAT_EQ(LinesTop(), 5.0f);
  ASSERT_FALSE(frm->HUDtxtSay->Visible);

  frm->SetChatInput(true);
  EXPECT_TRUE(frm->FChatInput);
  EXPECT_TRUE(frm->HUDtxtSay->Visible);
  EXPECT_EQ(frm->HUDtxtSay->Text, "Say: ");
  EXPECT_FLOAT_EQ(LinesTop(), 30.0f);

  frm->FChatText = "hi all";
  frm->UpdateSayLine();
  frm->AddMessage("news");  // a redraw keeps the room for the say line
  EXPECT_EQ(frm->HUDtxtSay->Text, "Say: hi all");
  EXPECT_FLOAT_EQ(LinesTop(), 30.0f);

  frm->SetChatInput(false);
  EXPECT_FALSE(frm->FChatInput);
  EXPECT_EQ(frm->FChatText, "");
  EXPECT_FALSE(frm->HUDtxtSay->Visible);
  EXPECT_EQ(frm->HUDtxtSay->Text, "");
  EXPECT_FLOAT_EQ(LinesTop(), 5.0f);
  frm->AddMessage("more");
  EXPECT_FLOAT_EQ(LinesTop(), 5.0f);

  // Opening the line again starts with nothing typed.
  frm->FChatText = "left over";
  frm->SetChatInput(true);
  EXPECT_EQ(frm->HUDtxtSay->Text, "Say: ");
}

// --- standings ---------------------------------------------------------------------------

TEST_F(HudMessagesTest, TheStandingsKeepOneLabelPerCarAsCarsComeAndGo) {
  while (World().CarCount() < 5) frm->SpawnCar();
  frm->ShowMenu(false);  // the standings never show through the menu
  frm->ShowResults(true);
  ASSERT_EQ(frm->GLfrmResults->Count(), 5);
  EXPECT_TRUE(frm->GLfrmResults->Visible);
  EXPECT_TRUE(frm->GLDummyCubeResults->Visible);
  EXPECT_FLOAT_EQ(frm->GLfrmResults->Height, 242.5f);

  World().RemoveCar(4);
  World().RemoveCar(0);
  frm->ShowResults(true);

  ASSERT_EQ(frm->GLfrmResults->Count(), 3);
  EXPECT_FLOAT_EQ(frm->GLfrmResults->Height, 177.5f);
  const float tops[] = {140.5f, 173.0f, 205.5f};
  for (int i = 0; i < 3; ++i) {
    const auto* label = static_cast<const TGuiLabel*>(frm->GLfrmResults->Children(i));
    EXPECT_EQ(label->Caption, World().StandingText(i)) << i;
    EXPECT_FLOAT_EQ(label->Top, tops[i]) << i;
    EXPECT_FLOAT_EQ(label->Left, 137.0f) << i;
    EXPECT_FLOAT_EQ(label->Width, 80.0f) << i;
    EXPECT_FLOAT_EQ(label->Height, 30.0f) << i;
  }
  EXPECT_NE(World().StandingText(0), World().StandingText(1));  // the captions tell cars apart

  // The layout pass lines the labels up as menu rows under the form's left edge.
  frm->LayoutForms();
  const auto* second = static_cast<const TGuiLabel*>(frm->GLfrmResults->Children(1));
  EXPECT_FLOAT_EQ(second->Left, 135.5f);
  EXPECT_FLOAT_EQ(second->Top, 172.7f);

  // Cars that come back get labels again; hiding touches none of them.
  frm->SpawnCar();
  frm->SpawnCar();
  frm->SpawnCar();
  frm->ShowResults(true);
  EXPECT_EQ(frm->GLfrmResults->Count(), 6);
  EXPECT_FLOAT_EQ(frm->GLfrmResults->Height, 275.0f);
  EXPECT_EQ(static_cast<const TGuiLabel*>(frm->GLfrmResults->Children(5))->Caption, World().StandingText(5));
  frm->ShowResults(false);
  EXPECT_FALSE(frm->GLfrmResults->Visible);
  EXPECT_FALSE(frm->GLDummyCubeResults->Visible);
  EXPECT_EQ(frm->GLfrmResults->Count(), 6);
}

// --- race events -------------------------------------------------------------------------

TEST_F(HudMessagesTest, ALapTimeShowsTheCarsIdAndThreeDecimalsInTheLocalesSeparator) {
  frm->SpawnCar();
  TGameCar* car = World().CarByIndex(1);
  ASSERT_NE(car, nullptr);
  const std::string id = std::to_string(car->GetId());
  struct Case {
    float seconds;
    char separator;
    const char* shown;
  };
  for (const Case& c : {Case{83.25f, '.', "83.250"}, Case{83.25f, ',', "83,250"}, Case{0.5f, '.', "0.500"},
                        Case{1234.0625f, '.', "1234.063"}}) {
    SetDecimalSeparatorForTesting(c.separator);
    frm->GLCarGameWorld1LapTimeEvent(car, c.seconds);
    EXPECT_EQ(frm->FMessages->back(), "Car " + id + " Lap Time: " + c.shown + " seconds");
  }
  EXPECT_TRUE(Voice.Spoken.empty());
}

TEST_F(HudMessagesTest, TheCountDownIsSpokenAndNotShown) {
  World().OnCountDownEvent(3);
  World().OnCountDownEvent(2);
  EXPECT_EQ(Voice.Spoken, (std::vector<std::string>{"!3", "!2"}));
  EXPECT_TRUE(frm->FMessages->empty());
}

TEST_F(HudMessagesTest, EachRaceStateIsShownAndSpokenInItsOwnWords) {
  struct Case {
    TRaceState state;
    const char* shown;   // "" for nothing
    const char* spoken;  // "" for nothing
  };
  for (const Case& c : {Case{RS_Idle, "Game paused", "!Game Paused"}, Case{RS_CountDown, "", ""},
                        Case{RS_Running, "GO! GO! GO!", "!Go"}, Case{RS_Finished, "Race Finished", "!Race finished"}}) {
    frm->FMessages->clear();
    Voice.Spoken.clear();
    World().SetRaceState(c.state);
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(*frm->FMessages, c.shown[0] ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    EXPECT_EQ(Voice.Spoken, c.spoken[0] ? std::vector<std::string>{c.spoken} : std::vector<std::string>{});
  }
}

TEST_F(HudMessagesTest, AFinishedRaceArmsTheRestartOnlyWhereTheRaceIsRunFromHere) {
  struct Case {
    uint8_t mode;
    bool armed;
  };
  // A local or hosted game runs its race here; a joined game is a guest's.
  for (const Case c : {Case{kGameModeNone, false}, Case{kGameModeLocal, true}, Case{kGameModeJoined, false},
                       Case{kGameModeHosted, true}}) {
    frm->tmrResetStartCountdown.SetEnabled(false);
    World().SetRaceState(RS_CountDown);  // a finish is announced when the race was not over
    frm->FMessages->clear();
    frm->SetGameMode(c.mode);
    World().SetRaceState(RS_Finished);
    EXPECT_EQ(frm->tmrResetStartCountdown.Enabled(), c.armed) << "game mode " << int{c.mode};
    EXPECT_EQ(*frm->FMessages, std::vector<std::string>{"Race Finished"});
  }
}

// Every car that crosses the line of a finished race raises the finish again, and a guest's
// race starts both by its own count-down and by the host's word: each is heard of once.
TEST_F(HudMessagesTest, ARaceStateIsShownAndSpokenOnceWhenItChanges) {
  World().SetRaceState(RS_CountDown);
  frm->FMessages->clear();
  Voice.Spoken.clear();
  // The count-down runs out on this machine, then the host's "RaceEnabled:2" arrives.
  World().StartCountDown(1);
  World().Progress(1.5);
  ASSERT_EQ(World().RaceState(), RS_Running);
  frm->NetRaceEnabled(RS_Running);
  // Two cars over the line: the world raises the finish once for each.
  for (int i = 0; i < 2; ++i) frm->SpawnCar();
  for (int i = 0; i < World().CarCount(); ++i) World().CarByIndex(i)->LapTimes.assign(World().NumOfLaps, 60000.0);
  World().CheckRaceFinished();
  World().CheckRaceFinished();
  EXPECT_EQ(*frm->FMessages, (std::vector<std::string>{"GO! GO! GO!", "Race Finished"}));
  EXPECT_EQ(Voice.Spoken.back(), "!Race finished");
  EXPECT_EQ(std::count(Voice.Spoken.begin(), Voice.Spoken.end(), "!Go"), 1);
  EXPECT_EQ(std::count(Voice.Spoken.begin(), Voice.Spoken.end(), "!Race finished"), 1);

  // The next race is announced again; its start takes the last race's lines down, so the red
  // lamps do not stand under the last "GO! GO! GO!".
  World().SetRaceState(RS_CountDown);
  EXPECT_EQ(*frm->FMessages, (std::vector<std::string>{"", ""}));
  World().SetRaceState(RS_Running);
  World().SetRaceState(RS_Idle);
  World().SetRaceState(RS_Running);
  EXPECT_EQ(*frm->FMessages, (std::vector<std::string>{"", "", "GO! GO! GO!", "Game paused", "GO! GO! GO!"}));
}

// The world announces its first race state while the window is still being built, before
// the message list and the network module exist.
TEST_F(HudMessagesTest, EventsBeforeTheWindowIsCreatedShowAndSayNothing) {
  TfrmMain early(clock);
  TGameCar car(&early.GLCarGameWorld1);
  early.GLCarGameWorld1LapTimeEvent(&car, 12.0f);
  early.GLCarGameWorld1CountDownEvent(3);
  for (const TRaceState state : {RS_Idle, RS_CountDown, RS_Running, RS_Finished}) {
    early.GLCarGameWorld1RaceStateChange(state);
  }
  early.AddMessage("hello");
  early.AgeMessages();

  EXPECT_EQ(early.FMessages, nullptr);
  EXPECT_EQ(early.HUDtxt->Text, "");
  EXPECT_FALSE(early.tmrResetStartCountdown.Enabled());
  EXPECT_TRUE(Errors.empty());
}

// --- ambient sound -----------------------------------------------------------------------

class AmbientSoundTest : public HudMessagesTest {
 protected:
  AmbientSoundTest() {
    frm->SoundManager = &Sound;
    Randomize(1234);
  }

  ISoundEmitter* Emitter(const TSceneNode* node) const { return node->SoundEmitter(); }

  testing::TRecordingSoundManager Sound;
};

TEST_F(AmbientSoundTest, ByDayTheWindBlowsAtTheListener) {
  frm->tmrSoundTimer();

  ASSERT_EQ(Sound.Events.size(), 1u);
  EXPECT_EQ(Sound.Events[0].Node, frm->GLCamera1);
  EXPECT_EQ(Sound.Events[0].SoundName, "ChillyWind.mp3");
  EXPECT_TRUE(Sound.Events[0].Start);
  const ISoundEmitter* wind = Emitter(frm->GLCamera1);
  EXPECT_EQ(wind->Source.SoundLibrary, &frm->GLSoundLibrary);
  EXPECT_GE(wind->Source.Volume, 0.5f);
  EXPECT_LT(wind->Source.Volume, 1.0f);
  EXPECT_EQ(frm->DCSound->SoundEmitter(), nullptr);
}

TEST_F(AmbientSoundTest, ByNightAHowlComesFromTheGroundSomewhereAround) {
  frm->SkyDome1->AddRandomStars(1, {1, 1, 1, 1}, true);
  const glm::vec3 listener = frm->GLCamera1->AbsolutePosition();

  for (int i = 0; i < 50; ++i) {
    frm->tmrSoundTimer();
    const glm::vec3 p = frm->DCSound->Position();
    const float distance = std::hypot(p.x - listener.x, p.z - listener.z);
    EXPECT_GE(distance, 100.0f - 0.01f) << i;
    EXPECT_LE(distance, 1099.0f + 0.01f) << i;
    EXPECT_FLOAT_EQ(p.y, kGroundHeight) << i;
    Emitter(frm->DCSound)->SetPlaying(false);  // the howl has died away
  }
  ASSERT_EQ(Sound.Events.size(), 100u);
  EXPECT_EQ(Sound.Events[0].Node, frm->DCSound);
  EXPECT_EQ(Sound.Events[0].SoundName, "howl.mp3");
  const ISoundEmitter* howl = Emitter(frm->DCSound);
  EXPECT_EQ(howl->Source.MinDistance, 100.0f);
  EXPECT_EQ(howl->Source.MaxDistance, 4000.0f);
  EXPECT_EQ(frm->GLCamera1->SoundEmitter(), nullptr);
}

TEST_F(AmbientSoundTest, TheNextSoundComesTenToTwentySecondsLater) {
  ASSERT_EQ(frm->tmrSound.Interval(), 3000u);
  uint32_t shortest = UINT32_MAX, longest = 0;
  for (int i = 0; i < 500; ++i) {
    frm->tmrSoundTimer();
    shortest = std::min(shortest, frm->tmrSound.Interval());
    longest = std::max(longest, frm->tmrSound.Interval());
  }
  EXPECT_GE(shortest, 10000u);
  EXPECT_LE(longest, 19999u);
  EXPECT_LT(shortest, 11000u);  // the spread is used, not one fixed pause
  EXPECT_GT(longest, 19000u);
  EXPECT_TRUE(frm->tmrSound.Enabled());

  // The timer fires the next sound only when the new pause is over.
  const uint32_t pause = frm->tmrSound.Interval();
  frm->GLCamera1->SoundEmitter()->SetPlaying(false);
  Sound.Events.clear();
  clock.Advance(pause - 1);
  frm->tmrSound.Poll();
  EXPECT_TRUE(Sound.Events.empty());
  clock.Advance(1);
  frm->tmrSound.Poll();
  EXPECT_EQ(Sound.Events.size(), 1u);
}

TEST_F(AmbientSoundTest, SwitchingTheSkyChangesTheNextSoundNotTheOnePlaying) {
  frm->tmrSoundTimer();
  frm->SkyDome1->AddRandomStars(1, {1, 1, 1, 1}, true);
  frm->tmrSoundTimer();

  ASSERT_EQ(Sound.Events.size(), 2u);
  EXPECT_EQ(Sound.Events[1].SoundName, "howl.mp3");
  EXPECT_TRUE(Emitter(frm->GLCamera1)->Playing());
}

TEST_F(AmbientSoundTest, WithoutAWorkingSoundDeviceNothingPlaysAndThePaceStays) {
  Sound.IsActive = false;
  frm->tmrSoundTimer();
  frm->SoundManager = nullptr;
  frm->tmrSoundTimer();

  EXPECT_TRUE(Sound.Events.empty());
  EXPECT_EQ(frm->GLCamera1->SoundEmitter(), nullptr);
  EXPECT_EQ(frm->tmrSound.Interval(), 3000u);
  EXPECT_TRUE(frm->tmrSound.Enabled());
}

}  // namespace
}  // namespace velmora
