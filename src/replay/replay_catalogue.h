#pragma once

#include <string>
#include <vector>

namespace velmora {

// One replay as the list shows it.
struct TReplayEntry {
  std::string FileName;  // the whole path
  std::string Course;    // the course's name
  std::string Date;      // "2026-12-16 01:55", local time of the start
  std::string Winner;    // "" when nobody finished
  std::string Problem;   // why the file cannot be played; "" when it can
  double Seconds = 0;    // how long it plays
  int Cars = 0;
  bool Kept = false;     // kept for good: in the kept folder, never pruned
};

// The replays (*.replay) in AFolder and its kept folder, newest first. Each file is read
// whole, so a truncated or damaged one is listed with its problem, not as a good row; a file
// read once is not read again while its size and time stay the same.
std::vector<TReplayEntry> ListReplays(const std::string& AFolder);

// Where AFolder (ending in '/') keeps the replays kept for good.
std::string KeptReplayFolder(const std::string& AFolder);
// Moves a listed replay into the kept folder, or a kept one back among those that rotate;
// false when the file could not be moved.
bool ToggleKeptReplay(const std::string& AFolder, const TReplayEntry& AEntry);
// Removes a listed replay; false when it could not be removed.
bool DeleteReplay(const TReplayEntry& AEntry);

// The path in AFolder (ending in '/') for a replay begun at AStem ("20261216-081530"): AStem's own
// name, or while that is taken "<AStem>_02" to "<AStem>_99", which sort after it and before
// the next second's. Two races begun within one second must not overwrite each other.
std::string UnusedReplayFile(const std::string& AFolder, const std::string& AStem);

// Removes the oldest replays of AFolder until AKeep are left (names sort by their start).
void PruneReplays(const std::string& AFolder, int AKeep);

}  // namespace velmora
