// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/data_folder.h"
#include "common/error_handler.h"
#include "common/game_version.h"
#include "game/game_command_line.h"
#include "app/application.h"
#include "platform/display_presence.h"
#include "world/course_catalogue.h"

namespace {

// Exit statuses: 1 the game could not run here, 2 it was asked for something it cannot do.
constexpr int kCannotRun = 1;
constexpr int kBadRequest = 2;

// One line per course: file, name, laps and "ok" or why it cannot be raced, tab-separated.
int PrintCourses() {
  for (const velmora::TCourseEntry& entry : velmora::ListCourses(velmora::DataFolder(), velmora::UserCoursesFolder())) {
    std::printf("%s\n", velmora::FormatCourseLine(entry).c_str());
  }
  return 0;
}

int Refuse(int status, const std::string& reason) {
  std::fprintf(stderr, "velmora: %s\n", reason.c_str());
  return status;
}

// The game works in its data folder; a file named from where it was started must be found
// from there all the same.
std::string Absolute(const std::string& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return error ? file : absolute.string();
}

}  // namespace

int main(int argc, char** argv) {
  using velmora::TGameCommandLine;
  const TGameCommandLine command = velmora::ParseGameCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.Action) {
    case TGameCommandLine::TAction::Refuse: return Refuse(kBadRequest, command.Error);
    case TGameCommandLine::TAction::Help: std::fputs(velmora::kGameUsage, stdout); return 0;
    case TGameCommandLine::TAction::Version: std::printf("velmora %s\n", velmora::kGameVersion); return 0;
    case TGameCommandLine::TAction::ListCourses: return PrintCourses();
    case TGameCommandLine::TAction::Play: break;
  }
  const std::string course = command.Course.empty() ? std::string() : Absolute(command.Course);
  const std::string replay = command.Replay.empty() ? std::string() : Absolute(command.Replay);
  // Judged here, before the window: a course or replay the game cannot take is a mistyped
  // argument, not something to show in a box the player must click away.
  if (!course.empty()) {
    if (const std::string problem = velmora::StartCourseProblem(course); !problem.empty()) {
      return Refuse(kBadRequest, problem);
    }
  }
  if (!replay.empty()) {
    if (const std::string problem = velmora::StartReplayProblem(replay); !problem.empty()) {
      return Refuse(kBadRequest, problem);
    }
  }
  if (const std::string missing = velmora::MissingDisplayReason(); !missing.empty()) {
    return Refuse(kCannotRun, missing);
  }

  velmora::TApplication Application;
  Application.Title = "Velmora";
  Application.StartCourse = course;
  Application.ReplayFile = replay;
  // Only a failure to open the window or to set up GL ends the program here; once the game
  // runs, errors are shown and the game goes on.
  int exitCode = kCannotRun;
  velmora::Guarded([&] {
    Application.CreateMainWindow();
    Application.CreateNetworkModule();
    exitCode = Application.Run();
  });
  return exitCode;
}
