#pragma once
#include <SDL.h>

#include <string>

namespace velmora {

// A modal error box over `parent` (null: no parent) that waits for the player's OK. Falls
// back to stderr when no box can be shown, e.g. without a display.
void ShowErrorMessageBox(SDL_Window* parent, const std::string& title, const std::string& message);

// The same for a notice that is no error ("No active sessions found on that host.").
void ShowInformationMessageBox(SDL_Window* parent, const std::string& title, const std::string& message);

}  // namespace velmora
