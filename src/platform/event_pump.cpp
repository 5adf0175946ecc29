/*
 * Drains SDL's queue to its end even after a close request, so events queued behind it still reach
 * OnEvent.
 */
#include "platform/event_pump.h"

namespace velmora {

bool TEventPump::Pump() {
  bool keepRunning = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      keepRunning = false;
    } else if (OnEvent) {
      OnEvent(event);
    }
  }
  return keepRunning;
}

}  // namespace velmora
