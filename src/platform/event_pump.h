#pragma once
#include <SDL.h>

#include <functional>

namespace velmora {

// Empties SDL's event queue once per pass of the game loop.
class TEventPump {
 public:
  // Receives every keyboard, mouse, text and controller event: where the player's controls,
  // the menus and the chat line attach. Nothing listens yet.
  std::function<void(const SDL_Event& event)> OnInput;

  // Handles every pending event. Returns false once the player closed the window.
  bool Pump();
};

}  // namespace velmora
