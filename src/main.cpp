#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/data_folder.h"
#include "common/error_handler.h"
#include "platform/application.h"
#include "world/course_catalogue.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora [COURSE.dat]     start the game (on that course: a local game)\n"
    "       velmora --replay FILE    start the game playing that replay\n"
    "       velmora --courses        list the courses the game sees and exit\n"
    "In a race, M hides and shows the map of the course.\n";

// One line per course: file, name, laps and "ok" or why it cannot be raced, tab-separated.
int PrintCourses() {
  for (const velmora::TCourseEntry& entry : velmora::ListCourses(velmora::DataFolder(), velmora::UserCoursesFolder())) {
    std::printf("%s\n", velmora::FormatCourseLine(entry).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string course;
  std::string replay;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--courses") return PrintCourses();
    if (arg == "--replay" && i + 1 < argc) {
      replay = argv[++i];
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg.starts_with("-") || !course.empty()) {
      std::fprintf(stderr, "velmora: unknown argument %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    // The game works in its data folder; a course named from where it was started must be
    // found from there all the same.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(arg, error);
    course = error ? arg : absolute.string();
  }

  velmora::TApplication Application;
  Application.Title = "Velmora";
  Application.StartCourse = course;
  Application.ReplayFile = replay;
  // Only a failure to open the window or to set up GL ends the program here; once the game
  // runs, errors are shown and the game goes on.
  int exitCode = 1;
  velmora::Guarded([&] {
    Application.CreateMainWindow();
    Application.CreateNetworkModule();
    exitCode = Application.Run();
  });
  return exitCode;
}
