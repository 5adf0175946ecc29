#include "game/race_keeping.h"

#include <algorithm>
#include <ctime>

#include "common/atomic_file.h"
#include "common/settings.h"
#include "common/string_convert.h"
#include "game/ghost_car.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "game/replay_viewing.h"
#include "net/network_module.h"
#include "replay/player_files.h"
#include "replay/replay_catalogue.h"
#include "replay/replay_file.h"
#include "scene/hud_text.h"

namespace velmora {

namespace {

constexpr double kSplitShownSeconds = 3.0;
constexpr glm::vec4 kAheadColour{0.2f, 1.0f, 0.2f, 1.0f};
constexpr glm::vec4 kBehindColour{1.0f, 0.25f, 0.2f, 1.0f};
constexpr glm::vec2 kSplitPosition{280.0f, 40.0f};  // pixels: under the frame rate, mid-view
constexpr const char* kNewRecord = "  New record!";

// Year first and zero-padded, so names sort by local time. Two recordings begun within one second
// get the same name here.
std::string ReplayNameFor(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[32];
  std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &local);
  return name;
}

}  // namespace

// Appends straight to PlayerFilesFolder(), so that must end in a separator. An empty result means
// there is nowhere to keep replays, and BeginReplay then records nothing.
std::string TRaceKeeping::ReplayFolder() {
  const std::string folder = PlayerFilesFolder();
  return folder.empty() ? folder : folder + "replays/";
}

TRaceKeeping::TRaceKeeping(TfrmMain& AMain) : FMain(AMain) {
  TSceneNode& root = FMain.GLScene1.Objects();
  HUDtxtSplit = root.AddNewChild<THUDText>();
  HUDtxtSplit->TextPosition = kSplitPosition;
  HUDtxtSplit->Visible = false;
  FGhost = std::make_unique<TGhostCar>(root);
  FGhostEnabled = ReadGhostSetting();
}

TRaceKeeping::~TRaceKeeping() {
  // The world outlives this, and the viewing gives it back its car.
  FViewing.reset();
  try {
    SaveReplay();
  } catch (...) {
    // Leaving the game must not fail for a replay that cannot be written.
  }
}

// The book is made once and kept, while each course gets a new keeper that refers to it; FBook
// must therefore outlive FKeeper. The new keeper gets its PlayerName at the next count-down.
void TRaceKeeping::CourseLoaded(const TCourseIdentity& ACourse) {
  FCourse = ACourse;
  const auto report = [this](const std::string& message) { FMain.AddMessage(message); };
  if (!FBook) FBook = std::make_unique<TRecordBook>(RecordsFileName(), report);
  FKeeper = std::make_unique<TRecordKeeper>(*FBook);
  FKeeper->CourseHash = FCourse.Hash;
  FKeeper->GhostFolder = PlayerFilesFolder();
  FKeeper->Report = report;
  FKeeper->ComputerDrives = [this](int32_t id) { return FMain.ComputerDrives(id); };
}

void TRaceKeeping::Frame(double ADeltaTime) {
  if (FReplayListStale) {
    FReplayListStale = false;
    if (FReplayList && FReplayList->Visible) ShowReplayList(true);
  }
  if (HUDtxtSplit && HUDtxtSplit->Visible) {
    FSplitShownFor += ADeltaTime;
    if (FSplitShownFor > kSplitShownSeconds) HUDtxtSplit->Visible = false;
  }
  if (FViewing) {
    FViewing->Frame(ADeltaTime);
    if (FViewing->Done()) StopViewing();
    return;
  }
  if (FMain.GameMode() == kGameModeNone) {
    if (FGhost) FGhost->Hide();
    return;
  }
  if (FKeeper) {
    const TRecordNews news = FKeeper->Observe(FMain.GLCarGameWorld1);
    if (news.Split) ShowSplit(news.Split->DeltaMs);
  }
  DriveGhost();
  if (FReplay) {
    FReplayTime += std::max(ADeltaTime, 0.0);
    FReplay->Sample(FMain.GLCarGameWorld1, FReplayTime);
  }
}

void TRaceKeeping::ShowSplit(int64_t ADeltaMs) {
  if (!HUDtxtSplit) return;
  HUDtxtSplit->Text = SplitText(ADeltaMs);
  // A negative difference is time gained; an exact tie of 0 takes the behind colour.
  HUDtxtSplit->ModulateColor = ADeltaMs < 0 ? kAheadColour : kBehindColour;
  HUDtxtSplit->Visible = true;
  FSplitShownFor = 0;
}

void TRaceKeeping::DriveGhost() {
  if (!FGhost) return;
  const TGLCarGameWorld& world = FMain.GLCarGameWorld1;
  const TGameCar* car = world.CarByID(world.LocalPlayerCarID);
  // A local game only: in a network game every car on the road is someone's.
  if (!FGhostEnabled || !FKeeper || FMain.GameMode() != kGameModeLocal || !car || car->LapStartTime == 0) {
    FGhost->Hide();
    return;
  }
  const TGhostLap* ghost = FKeeper->BestGhost(CarBody(*car));
  const double intoLap = static_cast<uint32_t>(world.Now() - static_cast<uint32_t>(car->LapStartTime)) / 1000.0;
  if (!ghost || intoLap > ghost->Duration()) {
    FGhost->Hide();
    return;
  }
  FGhost->Show(ghost->PoseAt(intoLap), GhostLabelText(ghost->Duration()));
}

void TRaceKeeping::SetGhostEnabled(bool AOn) {
  FGhostEnabled = AOn;
  if (!AOn && FGhost) FGhost->Hide();
}

void TRaceKeeping::RaceStateChanged(TRaceState AState) {
  if (FViewing) return;
  if (AState == RS_CountDown) {
    // The last race's split is no news of this one.
    if (HUDtxtSplit) HUDtxtSplit->Visible = false;
    if (FKeeper) {
      FKeeper->RaceStarted();
      // The name as it is at the start counts for the race (the options may change it).
      const std::string name = ReadSetting("player", "name");
      FKeeper->PlayerName = name == "ERROR" || name.empty() ? "Player" : name;
    }
    // One file a race: the list then names each race's own winner and length.
    SaveReplay();
    BeginReplay();
  } else if (AState == RS_Finished && FReplay) {
    SaveReplay();
  }
}

void TRaceKeeping::BeginReplay() {
  FReplay.reset();
  const TGLCarGameWorld& world = FMain.GLCarGameWorld1;
  if (FCourse.Hash.empty() || world.CarCount() == 0 || FMain.GameMode() == kGameModeNone) return;
  const std::string folder = ReplayFolder();
  if (folder.empty()) return;
  TReplay header;
  header.CourseHash = FCourse.Hash;
  header.CourseName = FCourse.Name;
  header.StartedAt = std::time(nullptr);
  header.Laps = world.NumOfLaps;
  FReplay = std::make_unique<TReplayRecorder>(std::move(header), world);
  // Each car by the name the race display gives it, so the replay, its list and the finish
  // panel agree.
  for (TReplayCar& car : FReplay->Replay().Cars) {
    car.Computer = car.CarID != world.LocalPlayerCarID && FMain.ComputerDrives(car.CarID);
    car.Name = FMain.DriverName(car.CarID);
  }
  FReplayTime = 0;
  FReplayFile = UnusedReplayFile(folder, ReplayNameFor(static_cast<std::time_t>(FReplay->Replay().StartedAt)));
  FReplay->AddEvent(TReplayEventKind::Start, 0, 0, world.CountDownSeconds());
}

void TRaceKeeping::SaveReplay() {
  if (!FReplay || FReplay->Replay().FrameCount() == 0) return;
  TReplay& replay = FReplay->Replay();
  // A start cut short by the next one (a quick F9) is no race to watch again, and would push
  // real ones out of those kept.
  const bool lapDone = std::any_of(replay.Events.begin(), replay.Events.end(),
                                   [](const TReplayEvent& e) { return e.Kind == TReplayEventKind::Lap; });
  if (!lapDone) return;
  // The list of replays names the winner of the last race run in it.
  std::string winner;
  for (const TReplayEvent& e : replay.Events) {
    if (e.Kind == TReplayEventKind::Restart) winner.clear();
    const int i = replay.CarIndex(e.CarID);
    if (e.Kind == TReplayEventKind::Finish && i >= 0 && winner.empty()) winner = replay.Cars[i].Name;
  }
  std::erase_if(replay.Facts, [](const auto& fact) { return fact.first == "winner"; });
  if (!winner.empty()) replay.Facts.emplace_back("winner", winner);
  const std::string folder = ReplayFolder();
  try {
    if (!MakeFolders(folder)) throw TReplayFileError("The replay folder " + folder + " cannot be made");
    WriteReplayFile(FReplayFile, replay);
    PruneReplays(folder, kKeptReplays);
  } catch (const TReplayFileError& e) {
    // Once a session: a full disk must not fill the message list race after race.
    if (!FReplayReported) FMain.AddMessage(e.what());
    FReplayReported = true;
  }
}

void TRaceKeeping::ChatLine(const std::string& AText) {
  if (FReplay) FReplay->AddEvent(TReplayEventKind::Chat, FReplayTime, 0, 0, AText);
}

void TRaceKeeping::GameEnded() {
  SaveReplay();
  FReplay.reset();
  if (FGhost) FGhost->Hide();
  if (HUDtxtSplit) HUDtxtSplit->Visible = false;
}

void TRaceKeeping::NoteRecord(int ACarIndex, std::string& ACaption) const {
  const TGameCar* car = FMain.GLCarGameWorld1.CarByIndex(ACarIndex);
  if (!NewRecordThisRace() || !car || car->GetId() != FMain.GLCarGameWorld1.LocalPlayerCarID) return;
  // Before the line's end, so the note stands on the car's own line.
  const size_t end = ACaption.find_last_not_of("\r\n");
  // "Ann\n" has its last text character at 2, so the note goes in at 3, before the line break. A
  // caption that is empty or only line breaks gets it at the front.
  ACaption.insert(end == std::string::npos ? 0 : end + 1, kNewRecord);
}

}  // namespace velmora
