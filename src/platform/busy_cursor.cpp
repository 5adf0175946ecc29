/*
 * Creates both system pointers once, up front, so that a change of state only hands SDL an
 * existing cursor.
 */
#include "platform/busy_cursor.h"

namespace velmora {

TBusyCursor::TBusyCursor()
    : FWait(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT)), FArrow(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)) {}

void TBusyCursor::SetBusy(bool busy) const {
  SDL_Cursor* const cursor = busy ? FWait.get() : FArrow.get();
  if (cursor) SDL_SetCursor(cursor);
}

}  // namespace velmora
