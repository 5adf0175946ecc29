/*
 * Cuts a peer's text to a byte limit, then blanks its ASCII control characters.
 */
#include "net/shown_text.h"

namespace velmora {
namespace {

bool IsContinuationByte(const char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string ShownText(std::string_view AText, const std::size_t AMaxSize) {
  if (AText.size() > AMaxSize) {
    // Limit 4 on "abcé" (5 bytes) falls inside the é, so end steps back to 3.
    std::size_t end = AMaxSize;
    while (end > 0 && IsContinuationByte(AText[end])) --end;
    AText = AText.substr(0, end);
  }
  std::string text(AText);
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return text;
}

}  // namespace velmora
