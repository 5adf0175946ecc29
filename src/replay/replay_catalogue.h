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
  std::string Problem;   // why the file cannot be played; "" when it can (as far as its header goes)
};

// The replays (*.replay) in AFolder, newest first; only their headers are read.
std::vector<TReplayEntry> ListReplays(const std::string& AFolder);

// The path in AFolder (ending in '/') for a replay begun at AStem ("20261216-081530"): AStem's own
// name, or while that is taken "<AStem>_02" to "<AStem>_99", which sort after it and before
// the next second's. Two races begun within one second must not overwrite each other.
std::string UnusedReplayFile(const std::string& AFolder, const std::string& AStem);

// Removes the oldest replays of AFolder until AKeep are left (names sort by their start).
void PruneReplays(const std::string& AFolder, int AKeep);

}  // namespace velmora
