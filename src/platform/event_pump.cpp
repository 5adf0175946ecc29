#include "platform/event_pump.h"

namespace velmora {

bool TEventPump::Pump() {
  bool keepRunning = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_WINDOWEVENT:
        // The view reads the drawable size every frame, so a resize needs nothing here.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) keepRunning = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        if (OnInput) OnInput(event);
        break;
      default:
        break;
    }
  }
  return keepRunning;
}

}  // namespace velmora
