#pragma once
#include <SDL.h>

#include <string>

namespace velmora {

// Routes every reported error (common/error_handler.h) to a modal message box titled `title`
// over `parent` (null before the window exists), or to stderr when `toStderr` is set, for
// automated runs where nobody would click the box away.
void InstallErrorReporting(SDL_Window* parent, const std::string& title, bool toStderr);

}  // namespace velmora
