// Watching replays: the list the main menu's "Watch Replay" opens, and opening one in the view.
#include <algorithm>

#include "game/form_controls.h"
#include "game/ghost_car.h"
#include "input/key_codes.h"
#include "game/main_window.h"
#include "game/race_keeping.h"
#include "game/replay_list_rows.h"
#include "game/replay_viewing.h"
#include "replay/replay_catalogue.h"
#include "net/network_module.h"
#include "replay/replay_file.h"

namespace velmora {

namespace {

constexpr float kListWidth = 600.0f;     // pixels
constexpr float kRowWidth = 420.0f;
constexpr float kKeepWidth = 60.0f;
constexpr float kDeleteWidth = 70.0f;
constexpr float kPageWidth = 80.0f;
constexpr float kGap = 8.0f;
constexpr float kRowHeight = 25.0f;
constexpr float kRowSpacing = 28.0f;
constexpr float kFirstRow = 45.0f;       // below the form's top
constexpr float kFormTop = 100.0f;
constexpr size_t kListedReplays = 12;    // rows that fit a window of the default size

}  // namespace

// Each refusal returns before anything changes, so a failed open leaves the list and a replay
// already being viewed as they were. File, course and empty-replay failures are told through a
// message, so the row buttons can ignore the result.
bool TRaceKeeping::StartViewing(const std::string& AFileName) {
  TReplay replay;
  try {
    replay = ReadReplayFile(AFileName);
  } catch (const TReplayFileError& e) {
    FMain.AddMessage(e.what());
    return false;
  }
  if (replay.CourseHash != FCourse.Hash) {
    FMain.AddMessage("The replay " + AFileName + " is of the course " + replay.CourseName + " (" +
                     replay.CourseHash.substr(0, 12) + "), not of the course loaded (" + FCourse.Name +
                     "): it is not shown");
    return false;
  }
  if (replay.FrameCount() == 0) {
    FMain.AddMessage("The replay " + AFileName + " holds no frames");
    return false;
  }
  // A game in progress ends first: the world's cars are about to be the replay's.
  if (FMain.GameMode() != kGameModeNone) return false;
  ShowReplayList(false);
  FMain.ShowMenu(false);
  // Emptied first so that the old viewing is destroyed before the new one is built; assigning over
  // it would run the new constructor while the old object still exists.
  FViewing.reset();
  FViewing = std::make_unique<TReplayViewing>(FMain, std::move(replay));
  if (FGhost) FGhost->Hide();
  return true;
}

// Does nothing without a viewing, so a stray call doesn't bring up the menu.
void TRaceKeeping::StopViewing() {
  if (!FViewing) return;
  FViewing.reset();
  FMain.ShowMenu(true);
}

// Escape closes an open list before a viewing sees the key. Otherwise the viewing handles the key,
// and Done is asked only after KeyDown has returned, because StopViewing destroys that object.
bool TRaceKeeping::ViewerKeyDown(uint16_t AKey) {
  if (FReplayList && FReplayList->Visible && AKey == VK_ESCAPE) {
    ShowReplayList(false);
    FMain.ShowMenu(true);
    return true;
  }
  if (!FViewing) return false;
  const bool used = FViewing->KeyDown(AKey);
  if (FViewing->Done()) StopViewing();
  return used;
}

bool TRaceKeeping::ViewerKeyPress(char AKey) { return FViewing && FViewing->KeyPress(AKey); }

// Only sets a flag, because the list's buttons call this from their own click handlers and a
// rebuild frees those buttons.
void TRaceKeeping::ReplayListChanged() { FReplayListStale = true; }

// Opening rebuilds the form from the folder but keeps the page start and a pending delete
// question, so both outlast a refresh. Hiding drops the question and keeps the page start.
void TRaceKeeping::ShowReplayList(bool AValue) {
  if (!AValue) {
    // Only hidden: this runs from the list's own buttons, which must outlive their click.
    if (FReplayList) FReplayList->Visible = false;
    // Another form that has become active meanwhile keeps its mark.
    if (FMain.FActiveForm == TfrmMain::kActiveReplays) FMain.FActiveForm = TfrmMain::kActiveNone;
    FReplayDeleteAsked.clear();
    return;
  }
  if (!FMain.GLDummyCubeGUI) return;
  if (FReplayList) FReplayList->Free();
  // Made afresh each time it opens: the list is what lies in the folder now.
  const std::string folder = ReplayFolder();
  const std::vector<TReplayEntry> entries = ListReplays(folder);
  // Worked out again from the fresh count, since deletions can leave the saved start beyond the
  // end.
  FReplayListFirst = ReplayPageStart(FReplayListFirst, entries.size(), kListedReplays);
  const size_t first = FReplayListFirst;
  // The inner min stops the unsigned subtraction from wrapping when the start lies past the end.
  // With 15 entries, a start of 12 gives 3 rows.
  const size_t rows = std::min(entries.size() - std::min(entries.size(), first), kListedReplays);
  // An empty list still reserves one row for its message. Twelve rows give 45 + 13 * 28 + 28 = 437
  // pixels.
  const float height = kFirstRow + static_cast<float>(std::max<size_t>(rows, 1) + 1) * kRowSpacing + kRowSpacing;
  FReplayList = MakeForm(*FMain.GLDummyCubeGUI, "Watch Replay", kListWidth, height);
  FReplayList->Left = static_cast<float>(FMain.ViewWidth) / 2 - kListWidth / 2;
  FReplayList->Top = kFormTop;
  // Centres the row with its two buttons: 600 - 420 - 60 - 70 - 16 leaves 34, so 17 pixels on each
  // side.
  const float left = FReplayList->Left + (kListWidth - kRowWidth - kKeepWidth - kDeleteWidth - 2 * kGap) / 2;
  float top = kFormTop + kFirstRow;
  if (entries.empty()) {
    MakeLabel(*FReplayList, "No replays yet: race, and every race is kept", left, top, kRowWidth);
    top += kRowSpacing;
  }
  for (size_t i = first; i < first + rows; ++i) {
    const TReplayEntry& e = entries[i];
    const std::string file = e.FileName;
    // The name is captured by value because the entries are gone by the time of a click.
    MakeButton(*FReplayList, ReplayRowCaption(e), left, top, kRowWidth, kRowHeight, [this, file] { StartViewing(file); });
    TGuiButton* keep = MakeButton(*FReplayList, e.Kept ? "Kept" : "Keep", left + kRowWidth + kGap, top, kKeepWidth,
                                  kRowHeight, {});
    keep->OnButtonClick = [this, e, folder] {
      if (!ToggleKeptReplay(folder, e)) FMain.AddMessage("The replay " + e.FileName + " could not be moved");
      ReplayListChanged();
    };
    // Fixed when the row is built: the first click stores the name, and only a button rebuilt as
    // "Sure?" deletes. One name is held, so asking about another replay moves the question there.
    const bool asked = FReplayDeleteAsked == file;
    TGuiButton* remove = MakeButton(*FReplayList, asked ? "Sure?" : "Delete", left + kRowWidth + kKeepWidth + 2 * kGap,
                                    top, kDeleteWidth, kRowHeight, {});
    // Twice, so one slip of the mouse loses no race.
    remove->OnButtonClick = [this, e, asked] {
      if (!asked) {
        FReplayDeleteAsked = e.FileName;
      } else {
        FReplayDeleteAsked.clear();
        if (!DeleteReplay(e)) FMain.AddMessage("The replay " + e.FileName + " could not be deleted");
      }
      ReplayListChanged();
    };
    top += kRowSpacing;
  }
  const float middle = FReplayList->Left + kListWidth / 2;
  if (first > 0) {
    MakeButton(*FReplayList, "Newer", middle - 50 - kGap - kPageWidth, top + 4, kPageWidth, kRowHeight, [this] {
      // Stops at 0 rather than wrapping: a start of 5 goes back by 5, not 12.
      FReplayListFirst -= std::min(FReplayListFirst, kListedReplays);
      ReplayListChanged();
    });
  }
  MakeButton(*FReplayList, "Back", middle - 50, top + 4, 100, kRowHeight, [this] {
    ShowReplayList(false);
    FMain.ShowMenu(true);
  });
  // With 25 entries and a start of 12, 24 < 25 still offers the last one.
  if (first + rows < entries.size()) {
    MakeButton(*FReplayList, "Older", middle + 50 + kGap, top + 4, kPageWidth, kRowHeight, [this] {
      FReplayListFirst += kListedReplays;
      ReplayListChanged();
    });
  }
  FReplayList->Visible = true;
  FMain.ShowMainMenuForm(false);
  FMain.FActiveForm = TfrmMain::kActiveReplays;
}

}  // namespace velmora
