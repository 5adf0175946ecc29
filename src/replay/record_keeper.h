#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "replay/ghost_lap.h"
#include "replay/lap_watch.h"
#include "replay/record_book.h"

namespace velmora {

class TGLCarGameWorld;

// A split shown at a waypoint: how far ahead of (negative) or behind the best lap the player
// is at that point of the lap.
struct TSplitShown {
  int32_t Waypoint = 0;   // 0: the end of the lap
  int64_t DeltaMs = 0;    // ms, this lap minus the best lap at the same waypoint
};

// What a frame brought for the HUD.
struct TRecordNews {
  std::optional<TSplitShown> Split;
  bool NewLapRecord = false;
  bool NewRaceRecord = false;
};

// Keeps the player's records from the race as it is run on this machine: it follows the
// local player's car only (so in a network game each player keeps their own on their own
// machine), never a car a computer drives.
class TRecordKeeper {
 public:
  explicit TRecordKeeper(TRecordBook& ABook);

  std::string CourseHash;                        // "": the course is unknown, nothing counts
  std::string PlayerName = "Player";
  std::function<bool(int32_t ACarID)> ComputerDrives;  // unset: no car is a computer's
  std::function<std::string()> Today;            // unset: TodayText()
  // Where ghosts/ lies (ending in '/'); "": the laps are not recorded as ghosts.
  std::string GhostFolder;
  // A ghost file that could not be read or written; once per file.
  std::function<void(const std::string& AMessage)> Report;

  // Once a frame after the world's step.
  TRecordNews Observe(const TGLCarGameWorld& AWorld);
  // A new race: records fallen in the last one are news no more.
  void RaceStarted();
  // A record fell since the race started: the standings say "New record!".
  bool NewRecordThisRace() const { return FNewRecordThisRace; }
  const TRecordBook& Book() const { return FBook; }
  // The ghost of the best lap of ABody on the course, from its file or the lap that just set
  // it; null when there is none (or it cannot be read, which is reported once).
  const TGhostLap* BestGhost(int ABody);

 private:
  void SaveGhost(TGhostLap AGhost);

  TRecordBook& FBook;
  TLapWatch FWatch;
  TGhostRecorder FGhostRecorder;
  TGhostLap FGhost;              // the last one read or recorded
  std::string FGhostKey;         // its file name ("" none)
  int FGhostBody = 0;            // the body and course BestGhost was last asked for
  std::string FGhostCourse;
  bool FGhostLoaded = false;     // FGhost holds poses
  bool FNewRecordThisRace = false;
  bool FRaceOffered = false;
};

// "-0.42" or "+1.10": seconds with two decimals and always a sign ("+0.00" when level).
std::string SplitText(int64_t ADeltaMs);

}  // namespace velmora
