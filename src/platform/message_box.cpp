#include "platform/message_box.h"

#include <cstdio>

namespace velmora {

void ShowErrorMessageBox(SDL_Window* parent, const std::string& title, const std::string& message) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), parent) != 0) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
  }
}

}  // namespace velmora
