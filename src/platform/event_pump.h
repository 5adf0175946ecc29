#pragma once
#include <SDL.h>

#include <functional>

namespace velmora {

// Empties SDL's event queue once per pass of the game loop.
class TEventPump {
 public:
  // Receives every event but the request to quit: keys, text, the mouse, the window's
  // changes, joysticks arriving and leaving.
  std::function<void(const SDL_Event& event)> OnEvent;

  // Handles every pending event. Returns false once the player closed the window.
  bool Pump();
};

}  // namespace velmora
