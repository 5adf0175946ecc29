#pragma once
#include <SDL.h>

#include <memory>

namespace velmora {

// The mouse pointer as the hour-glass while the game is busy (hosting a session) and as the
// arrow otherwise. Needs SDL's video running for as long as it lives.
class TBusyCursor {
 public:
  TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

  void SetBusy(bool busy) const;

 private:
  struct TCursorDeleter {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
  };
  using TCursor = std::unique_ptr<SDL_Cursor, TCursorDeleter>;

  // Either may be null where the system has no such cursor; SDL then keeps the current one.
  TCursor FWait;
  TCursor FArrow;
};

}  // namespace velmora
