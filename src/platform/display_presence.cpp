/*
 * Reports whether a window can be opened from three environment values: one that is set and
 * non-empty is enough for an empty result, and a null from getenv counts as empty.
 */
#include "platform/display_presence.h"

#include <cstdlib>

namespace velmora {

namespace {
bool Named(const char* value) { return value != nullptr && *value != '\0'; }
}  // namespace

std::string MissingDisplayReason(const char* display, const char* waylandDisplay, const char* videoDriver) {
  if (Named(videoDriver) || Named(display) || Named(waylandDisplay)) return {};
  return "no display to open the window on: DISPLAY and WAYLAND_DISPLAY are both unset";
}

std::string MissingDisplayReason() {
  return MissingDisplayReason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"));
}

}  // namespace velmora
