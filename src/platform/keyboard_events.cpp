#include "platform/keyboard_events.h"

#include "input/key_codes.h"
#include "common/windows_1252.h"

namespace velmora {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the UTF-8 sequence at `text[pos]`, moving pos past it; kInvalid for a broken,
// overlong or surrogate sequence (then pos moves one byte on).
char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto lead = static_cast<uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t codePoint = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1, codePoint = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, codePoint = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return kInvalid;
  }
  if (text.size() - pos < static_cast<size_t>(length)) return kInvalid;
  for (int i = 0; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  pos += length;
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return kInvalid;
  return codePoint;
}

// The code page's byte for a code point; nothing for what it cannot hold and for control
// characters, which text input never means to type.
std::optional<char> ByteOf(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return std::nullopt;
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    const char32_t mapped = CodePointOfWindows1252(static_cast<uint8_t>(byte));
    // The five bytes the code page leaves undefined map onto C1 controls: not typeable.
    if (mapped == codePoint && mapped > 0xFF) return static_cast<char>(byte);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> VirtualKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_F1: return VK_F1;
    case SDLK_F5: return VK_F5;
    case SDLK_F9: return VK_F9;
    case SDLK_F11: return VK_F11;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    default: return std::nullopt;
  }
}

std::string Windows1252OfUtf8(std::string_view utf8) {
  std::string result;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t codePoint = NextCodePoint(utf8, pos);
    if (codePoint == kInvalid) continue;
    if (const std::optional<char> byte = ByteOf(codePoint)) result += *byte;
  }
  return result;
}

}  // namespace velmora
