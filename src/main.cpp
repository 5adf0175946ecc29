#include <cstdio>
#include <string>

#include "common/error_handler.h"
#include "platform/application.h"

namespace {
constexpr const char* kUsage = "usage: velmora [--replay FILE]\n";
}  // namespace

int main(int argc, char** argv) {
  velmora::TApplication Application;
  Application.Title = "Velmora";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--replay" && i + 1 < argc) {
      Application.ReplayFile = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "velmora: unknown argument %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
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
