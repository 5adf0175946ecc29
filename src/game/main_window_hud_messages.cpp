// What the main window writes over the view and announces: messages, the say line, the
// standings, the race's events, and the ambient sound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "common/number_format.h"
#include "common/random.h"
#include "game/day_night.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "game/race_keeping.h"
#include "net/host_command.h"
#include "net/network_module.h"
#include "scene/sound_emitter.h"

namespace velmora {
namespace {

// Message lines (pixels from the view's top): below the say line while it shows text.
constexpr float kMessagesTop = 5.0f;
constexpr float kMessagesBelowSayLine = 30.0f;
// Ageing drops the oldest entry only from a longer list; a shorter one gets an empty spacer.
constexpr size_t kMaxMessages = 4;
// More lines than the view can show are dropped oldest first, so a peer flooding the chat
// cannot make the list, and the text redrawn with every line, grow without end.
constexpr size_t kMaxListedMessages = 50;
// And no line is longer than this, so redrawing the list after a new line costs the same
// however long the lines before it were. Peers' texts are cut shorter where they arrive.
constexpr size_t kMaxMessageSize = 600;  // bytes

// Standings rows (pixels); the layout pass puts them in their final places.
constexpr float kResultRowHeight = 30.0f;
constexpr float kResultLabelLeft = 137.0f;
constexpr float kResultLabelWidth = 80.0f;
constexpr float kResultRowSpacing = 32.5f;
constexpr float kResultFirstRowOffset = 108.0f;
constexpr float kResultFormPadding = 80.0f;
constexpr glm::vec4 kSkyBlue{0.529f, 0.808f, 0.922f, 1.0f};

// Ambient sound: samples 0 and 1 of the sound library.
constexpr int kWindSample = 0;
constexpr int kHowlSample = 1;
constexpr const char* kWindSampleName = "ChillyWind.mp3";
constexpr const char* kHowlSampleName = "howl.mp3";
constexpr float kHowlMinDistance = 100.0f;   // scene units
constexpr float kHowlMaxDistance = 4000.0f;  // scene units
constexpr int32_t kHowlNearest = 100;        // scene units from the listener
constexpr int32_t kHowlDistanceSpread = 1000;  // scene units beyond the nearest
constexpr double kFullTurn = 6.2831855;      // radians
constexpr uint32_t kSoundPause = 10000;      // ms between ambient sounds, at least
constexpr int32_t kSoundPauseSpread = 10000;  // ms of random extra pause

// A sample that failed to load leaves its name to the emitter, which then plays nothing.
std::string SampleName(const TSoundLibrary& library, int index, const char* fallback) {
  const TSoundSample* sample = library.Samples(index);
  return sample ? sample->Name : fallback;
}

}  // namespace

// --- messages and the say line -----------------------------------------------------------

void TfrmMain::AddMessage(const std::string& Text) {
  // Events raised while the window is still being built find no list yet: nothing to show.
  if (!FMessages) return;
  FMessages->push_back(Text.size() > kMaxMessageSize ? Text.substr(0, kMaxMessageSize) : Text);
  if (FMessages->size() > kMaxListedMessages) FMessages->erase(FMessages->begin());
  if (OnMessageShown && !Text.empty()) OnMessageShown(Text);
  RedrawMessages();
}

void TfrmMain::RedrawMessages() {
  if (!HUDtxt || !FMessages) return;
  std::string text;
  for (auto it = FMessages->rbegin(); it != FMessages->rend(); ++it) {
    if (it->empty()) continue;
    text += *it;
    text += "\r\n";
  }
  HUDtxt->Text = std::move(text);
  const bool sayLineShown = HUDtxtSay && !HUDtxtSay->Text.empty();
  HUDtxt->TextPosition.y = sayLineShown ? kMessagesBelowSayLine : kMessagesTop;
}

void TfrmMain::AgeMessages() {
  if (!FMessages) return;
  // Empty spacers keep a lone message up for a few seconds; a full list drains one a tick.
  if (FMessages->size() > kMaxMessages) {
    FMessages->erase(FMessages->begin());
    RedrawMessages();
  } else {
    AddMessage("");
  }
}

void TfrmMain::SetChatInput(bool Value) {
  FChatInput = Value;
  FChatText.clear();
  if (HUDtxtSay) HUDtxtSay->Visible = Value;
  if (Value) {
    UpdateSayLine();
    return;
  }
  if (HUDtxt) HUDtxt->TextPosition.y = kMessagesTop;
  if (HUDtxtSay) HUDtxtSay->Text.clear();
}

void TfrmMain::UpdateSayLine() {
  if (HUDtxt) HUDtxt->TextPosition.y = kMessagesBelowSayLine;
  if (HUDtxtSay) HUDtxtSay->Text = "Say: " + FChatText;
}

// --- standings ---------------------------------------------------------------------------

void TfrmMain::ShowResults(bool Value) {
  if (GLDummyCubeResults) GLDummyCubeResults->Visible = Value;
  if (!GLfrmResults) return;
  FResultsOpen = Value;
  ShowGameForms();
  if (!Value) return;

  const int cars = GLCarGameWorld1.CarCount();
  while (GLfrmResults->Count() < cars) {
    // Labels that left with earlier cars come back before new ones are made.
    std::unique_ptr<TSceneNode> node;
    if (!FSpareResultLabels.empty()) {
      node = std::move(FSpareResultLabels.back());
      FSpareResultLabels.pop_back();
    } else {
      node = std::make_unique<TGuiLabel>();
    }
    auto* label = static_cast<TGuiLabel*>(node.get());
    label->DefaultColor = kSkyBlue;
    label->Height = kResultRowHeight;
    label->Left = kResultLabelLeft;
    label->Width = kResultLabelWidth;
    label->Top = (GLfrmResults->Count() + 1) * kResultRowSpacing + kResultFirstRowOffset;
    GLfrmResults->Adopt(std::move(node));
  }
  while (GLfrmResults->Count() > cars) {
    FSpareResultLabels.push_back(GLfrmResults->Children(GLfrmResults->Count() - 1)->Detach());
  }
  GLfrmResults->Height = GLfrmResults->Count() * kResultRowSpacing + kResultFormPadding;
  for (int i = 0; i < cars; ++i) {
    std::string caption = GLCarGameWorld1.StandingText(i);
    if (FRaceKeeping) FRaceKeeping->NoteRecord(i, caption);
    auto* label = static_cast<TGuiLabel*>(GLfrmResults->Children(i));
    label->Caption = std::move(caption);
    const TGameCar* car = GLCarGameWorld1.CarByIndex(i);
    label->DefaultColor = car && car->GetId() == LocalCarID ? kOwnRowColour : kSkyBlue;
  }
}

// --- race announcements ------------------------------------------------------------------

void TfrmMain::GLCarGameWorld1LapTimeEvent(TGameCar* Sender, float ALapTime) {
  if (!Sender) return;
  const std::string line =
      "Car " + std::to_string(Sender->GetId()) + " Lap Time: " + FormatFixed(ALapTime, 3, 1) + " seconds";
  AddMessage(line);
  FRaceLines.Added(line);
}

void TfrmMain::GLCarGameWorld1CountDownEvent(int32_t ASecondsLeft) {
  const std::string seconds = std::to_string(ASecondsLeft);
  if (IsHost()) dm->SendHostCommand(HostCommandCountDown(ASecondsLeft));
  if (dm) dm->Speak(seconds, true);
}

namespace {
// What the player sees and hears of a race state: a screen line and a spoken word, or nothing.
struct TRaceStateWords {
  const char* Shown;
  const char* Spoken;
};

TRaceStateWords WordsOf(TRaceState ARaceState) {
  switch (ARaceState) {
    case RS_Idle: return {"Game paused", "Game Paused"};
    case RS_Running: return {"GO! GO! GO!", "Go"};
    case RS_Finished: return {"Race Finished", "Race finished"};
    case RS_CountDown: break;
  }
  return {nullptr, nullptr};
}
}  // namespace

void TfrmMain::GLCarGameWorld1RaceStateChange(TRaceState ARaceState) {
  // The replay keeps every state the world raises, repeats included.
  if (FRaceKeeping) FRaceKeeping->RaceStateChanged(ARaceState);
  // The world raises a state again for every car that crosses the line of a finished race, and
  // a guest hears of the start from its own count-down and from the host: the player hears of
  // a state once, when it changes. The host still passes every one on.
  if (FMessages && FAnnouncedRaceState != ARaceState) {
    FAnnouncedRaceState = ARaceState;
    const TRaceStateWords words = WordsOf(ARaceState);
    // The red lamps of a new start show nothing of the last race.
    if (ARaceState == RS_CountDown) FRaceLines.TakeDown(*FMessages);
    if (words.Shown) {
      AddMessage(words.Shown);
      FRaceLines.Added(words.Shown);
    }
    if (words.Spoken && dm) dm->Speak(words.Spoken, true);
    if (ARaceState == RS_Running && Rumble && GameMode() != kGameModeNone) Rumble(TRumbleCues::Start());
  }
  FStartHint.RaceStateChanged(ARaceState, GameMode());
  // Whoever runs the race starts the next one; a guest waits for the host's restart.
  if (ARaceState == RS_CountDown) FRaceEnd.Clear();
  if (ARaceState == RS_Finished) {
    // The cars behind race on to their own finish, unless this machine restarts by the old
    // rule; a guest's restart is the host's, so its player always drives on until it comes.
    const TRaceEndRule rule = ReadRaceEndRule();
    GLCarGameWorld1.RacingAfterFinish = !RunsTheRace() || rule == TRaceEndRule::EveryCarHome;
    FRaceEnd.WinnerHome(Clock().TickCount(), rule);
    if (RunsTheRace()) ScheduleRestart();
  }
  if (IsHost()) dm->SendHostCommand(HostCommandRaceEnabled(ARaceState));
}

// --- ambient sound -----------------------------------------------------------------------

void TfrmMain::tmrSoundTimer() {
  // Without a sound device the timer simply keeps ticking at its current pace.
  if (!SoundManager || !SoundManager->Active()) return;
  if (SkyDome1 && IsNight(*SkyDome1)) {
    // A howl from somewhere out in the dark, on the ground.
    glm::vec3 p = GLCamera1 ? GLCamera1->AbsolutePosition() : glm::vec3(0.0f);
    const double angle = RandomFloat() * kFullTurn;
    const double distance = kHowlNearest + Random(kHowlDistanceSpread);
    p.x += static_cast<float>(distance * std::cos(angle));
    p.z += static_cast<float>(distance * std::sin(angle));
    p.y = TerrainRenderer1.InterpolatedHeight(p);
    if (DCSound) {
      DCSound->SetPosition(p);
      ISoundEmitter& emitter = EnsureSoundEmitter(*DCSound, *SoundManager);
      emitter.Source.SoundLibrary = &GLSoundLibrary;
      emitter.Source.SoundName = SampleName(GLSoundLibrary, kHowlSample, kHowlSampleName);
      emitter.Source.MinDistance = kHowlMinDistance;
      emitter.Source.MaxDistance = kHowlMaxDistance;
      emitter.SetPlaying(true);
    }
  } else if (GLCamera1) {
    // The wind blows at the listener itself, so it is never attenuated.
    ISoundEmitter& emitter = EnsureSoundEmitter(*GLCamera1, *SoundManager);
    emitter.Source.SoundLibrary = &GLSoundLibrary;
    emitter.Source.SoundName = SampleName(GLSoundLibrary, kWindSample, kWindSampleName);
    emitter.Source.Volume = static_cast<float>(0.5 + 0.5 * RandomFloat());
    emitter.SetPlaying(true);
  }
  tmrSound.SetEnabled(false);
  tmrSound.SetInterval(kSoundPause + static_cast<uint32_t>(Random(kSoundPauseSpread)));
  tmrSound.SetEnabled(true);
}

}  // namespace velmora
