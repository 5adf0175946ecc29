#include "platform/sdl_subsystems.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace velmora {

namespace {
// The input reader starts the game controllers on its own.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}  // namespace

TSdlSubsystems::TSdlSubsystems() {
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    throw std::runtime_error(std::string("Cannot start SDL: ") + SDL_GetError());
  }
}

TSdlSubsystems::~TSdlSubsystems() {
  SDL_QuitSubSystem(kSubsystems);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace velmora
