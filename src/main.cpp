#include "common/error_handler.h"
#include "platform/application.h"

int main() {
  velmora::TApplication Application;
  Application.Title = "Velmora";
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
