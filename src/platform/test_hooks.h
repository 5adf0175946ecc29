#pragma once
#include <optional>
#include <string>

namespace velmora {

// Hooks for automated runs. The game takes no command line, so they come from the
// environment only, and an ordinary start (none of them set) behaves exactly as without them:
//
//   VELMORA_EXIT_AFTER_SECONDS=<s>   closes the window after the loop has run s seconds
//                                    (a decimal number >= 0; anything else is ignored).
//   VELMORA_SCREENSHOT=<file.png>    saves the last frame drawn as a PNG just before exiting,
//                                    however the window was closed.
//   VELMORA_ERRORS_TO_STDERR=<any>   errors go to stderr instead of a modal message box, so
//                                    that nothing waits for a click.
struct TTestHooks {
  std::optional<double> ExitAfterSeconds;  // s
  std::string ScreenshotFile;              // empty: no screenshot
  bool ErrorsToStderr = false;
};

TTestHooks ReadTestHooks();

}  // namespace velmora
