/*
 * Installs one of two error handlers, each holding its own copy of the title, so the caller's
 * string need not outlive the call.
 */
#include "platform/error_reporting.h"

#include <cstdio>

#include "common/error_handler.h"
#include "platform/message_box.h"

namespace velmora {

void InstallErrorReporting(SDL_Window* parent, const std::string& title, bool toStderr) {
  if (toStderr) {
    SetErrorHandler([title](const std::string& message) {
      std::fprintf(stderr, "%s error: %s\n", title.c_str(), message.c_str());
      std::fflush(stderr);
    });
  } else {
    // The window is held as a bare pointer, so install again when it changes.
    SetErrorHandler(
        [parent, title](const std::string& message) { ShowErrorMessageBox(parent, title, message); });
  }
}

}  // namespace velmora
