/*
 * Shows modal SDL boxes for errors and notices, printing title and message to stderr if SDL
 * reports failure.
 */
#include "platform/message_box.h"

#include <cstdio>

#include "platform/termination_during_modal.h"

namespace velmora {

namespace {
void ShowMessageBox(Uint32 kind, SDL_Window* parent, const std::string& title, const std::string& message) {
  // Lives until the function returns, so it covers the stderr fallback too; its destructor then
  // restores the previous signal handlers.
  const TTerminationDuringModal endable;
  if (SDL_ShowSimpleMessageBox(kind, title.c_str(), message.c_str(), parent) != 0) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
  }
}
}  // namespace

void ShowErrorMessageBox(SDL_Window* parent, const std::string& title, const std::string& message) {
  ShowMessageBox(SDL_MESSAGEBOX_ERROR, parent, title, message);
}

void ShowInformationMessageBox(SDL_Window* parent, const std::string& title, const std::string& message) {
  ShowMessageBox(SDL_MESSAGEBOX_INFORMATION, parent, title, message);
}

}  // namespace velmora
