#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The main window's virtual key (input/key_codes.h) for an SDL key: Return and the keypad's
// Enter, Backspace, Delete, Escape, Tab, F5 and F9. Other keys have none: the game types
// characters through text input and drives from the keyboard's state.
std::optional<uint16_t> VirtualKeyOf(SDL_Keycode key);

// The game's 8-bit characters (Windows-1252) of UTF-8 text as SDL's text input delivers it.
// Characters the code page cannot hold, control characters and broken sequences are left
// out.
std::string Windows1252OfUtf8(std::string_view utf8);

}  // namespace velmora
