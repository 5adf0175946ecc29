#pragma once

#include <string>

namespace velmora {

// Why no window can be opened, or empty when one can. With neither an X nor a Wayland display
// named, SDL would quietly fall back to its invisible offscreen driver and the game would run
// for ever where nobody sees it. A video driver chosen through SDL_VIDEODRIVER is taken as
// asked for.
std::string MissingDisplayReason(const char* display, const char* waylandDisplay, const char* videoDriver);

// The same for this process's environment.
std::string MissingDisplayReason();

}  // namespace velmora
