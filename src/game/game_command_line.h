#pragma once

#include <string>
#include <vector>

namespace velmora {

// What the `velmora` command line asks for. Everything here is decided before a window
// opens, so a mistyped argument or a course that cannot be raced ends the program with one
// line on stderr instead of a window and a message box.
struct TGameCommandLine {
  enum class TAction { Play, ListCourses, Help, Version, Refuse };
  TAction Action = TAction::Play;
  std::string Course;  // as given; empty for the course chosen last
  std::string Replay;  // as given; empty for none
  std::string Error;   // for Refuse: one line, without the program's name
};

// GNU getopt_long rules: options and the course in any order, "--opt=value" or "--opt value",
// unique abbreviations of long options, and "--" ending the options. The arguments do not
// include the program's name.
TGameCommandLine ParseGameCommandLine(const std::vector<std::string>& arguments);

// The text --help prints: every option, one line each.
extern const char kGameUsage[];

// Why the course cannot be started on, in one line, or empty when the loader takes it.
std::string StartCourseProblem(const std::string& path);

// Why the replay cannot be played, in one line, or empty when it reads.
std::string StartReplayProblem(const std::string& path);

}  // namespace velmora
