#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "replay/course_identity.h"
#include "replay/record_keeper.h"
#include "replay/replay_recorder.h"
#include "world/race_state.h"

namespace velmora {

class TfrmMain;
class TGhostCar;
class TGuiForm;
class THUDText;
class TReplayViewing;

// What the main window keeps of the races run on it: the player's records (and the HUD's split
// at each waypoint), the ghost of the best lap in a local game, and a replay of every race.
// The window calls in at a few points; everything else happens here.
class TRaceKeeping {
 public:
  // Builds its HUD text and the ghost in the window's scene.
  explicit TRaceKeeping(TfrmMain& AMain);
  // A replay still being recorded is written.
  ~TRaceKeeping();
  TRaceKeeping(const TRaceKeeping&) = delete;
  TRaceKeeping& operator=(const TRaceKeeping&) = delete;

  // The course the world loaded, as the course list named it when the game loaded it (read
  // once): records, ghosts and replays are kept under its hash.
  void CourseLoaded(const TCourseIdentity& ACourse);
  // Once a frame after the world's step, with the frame's length (s).
  void Frame(double ADeltaTime);
  void RaceStateChanged(TRaceState AState);
  // A chat line shown during a race goes into its replay.
  void ChatLine(const std::string& AText);
  // The game was left: its replay is written and closed.
  void GameEnded();
  // A record fell for the player in the race just run.
  bool NewRecordThisRace() const { return FKeeper && FKeeper->NewRecordThisRace(); }
  // " New record!" is put on the local car's standings line when one fell.
  void NoteRecord(int ACarIndex, std::string& ACaption) const;

  // --- watching replays (main_window_replay_list_form.cpp) ---
  // Opens a replay in the view in place of the menu; false (and a message saying why) when it
  // cannot be read or is of a course other than the one loaded.
  bool StartViewing(const std::string& AFileName);
  void StopViewing();
  bool Viewing() const { return FViewing != nullptr; }
  TReplayViewing* ReplayViewing() const { return FViewing.get(); }
  // The keys while a replay plays; true when used.
  bool ViewerKeyDown(uint16_t AKey);
  bool ViewerKeyPress(char AKey);
  // "Watch Replay": the list of replays (date, course, length, cars, winner), newest first, a
  // page at a time, each with Keep (for good) and Delete (pressed twice), and Back.
  void ShowReplayList(bool AValue);
  TGuiForm* ReplayListForm() const { return FReplayList; }

  // Where the replays are kept; the last kKeptReplays stay.
  static constexpr int kKeptReplays = 20;
  static std::string ReplayFolder();
  const std::string& ReplayFileName() const { return FReplayFile; }
  // "-0.42" in green or "+1.10" in red, at the top of the view for a few seconds.
  THUDText* HUDtxtSplit = nullptr;
  const TGhostCar* Ghost() const { return FGhost.get(); }
  // Turned off, the ghost leaves the road at once, not at the next frame of a running race.
  void SetGhostEnabled(bool AOn);
  bool GhostEnabled() const { return FGhostEnabled; }

 private:
  void ShowSplit(int64_t ADeltaMs);
  void DriveGhost();
  void BeginReplay();
  void SaveReplay();

  TfrmMain& FMain;
  TCourseIdentity FCourse;
  std::unique_ptr<TRecordBook> FBook;
  std::unique_ptr<TRecordKeeper> FKeeper;
  std::unique_ptr<TGhostCar> FGhost;
  std::unique_ptr<TReplayRecorder> FReplay;
  std::unique_ptr<TReplayViewing> FViewing;
  TGuiForm* FReplayList = nullptr;  // owned by the scene
  // The list's page and its pending changes: made again at the next frame, never from inside
  // one of its own buttons' clicks.
  std::size_t FReplayListFirst = 0;    // the newest replay shown, counted from the newest
  std::string FReplayDeleteAsked;      // the file whose Delete was pressed once
  bool FReplayListStale = false;
  void ReplayListChanged();
  std::string FReplayFile;
  double FReplayTime = 0;   // s since the replay began
  double FSplitShownFor = 0;  // s the split has been up
  bool FReplayReported = false;
  bool FGhostEnabled = true;
};

}  // namespace velmora
