#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// How one dedicated host runs its session, from its command line and its config file.
struct THostOptions {
  uint16_t Port = 6331;
  std::string Name = "Velmora host";
  std::vector<std::string> Courses;  // raced in turn; empty: the game's default course
  int Laps = 0;                      // 0: each course's own count
  int Drivers = 0;                   // computer cars the host drives
  int Skill = -1;                    // -1: the game's default skill
  int Players = 0;                   // most players; 0: as many as a session takes
  int StartWhen = 2;                 // players in before the first race starts
  double StartAfter = 60;            // s after the first player joined, whoever else came
  double LobbyWait = 10;             // s between a finish and the next race
  std::string StatusFile;            // empty: none written
  bool Help = false;
  bool Version = false;
};

// What came of reading the options: either options, or the one line that says what was wrong.
struct THostOptionsResult {
  std::optional<THostOptions> Options;
  std::string Error;
};

// Reads `--config FILE` first (a [host] section; `course` may repeat), then the command line
// over it, so a service's file holds the defaults and a one-off run changes what it needs.
THostOptionsResult ReadHostOptions(int argc, char** argv);

// The text --help prints.
std::string HostUsage();

}  // namespace velmora
