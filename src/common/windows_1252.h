#pragma once
#include <cstdint>

namespace velmora {

// The game's strings are 8-bit ANSI text (Windows-1252); the font is indexed by Unicode.
// Bytes that Windows-1252 leaves undefined keep their own value, as Windows maps them.
char32_t CodePointOfWindows1252(uint8_t character);

}  // namespace velmora
