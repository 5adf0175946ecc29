/*
 * Converts 128-bit ids to and from their braced text form and draws random ones. ParseGuid and
 * FormatGuid share one table of text positions, so what one writes the other reads back. Bytes
 * follow the text from left to right, with no group of digits swapped.
 */
#include "net/session_guid.h"

#include <cstddef>
#include <random>

namespace velmora {

namespace {

// Where each of the 16 bytes starts in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the dashes sit
// at 9, 14, 19 and 24.
constexpr std::array<std::size_t, 16> ByteOffsets = {1,  3,  5,  7,  10, 12, 15, 17,
                                                      20, 22, 25, 27, 29, 31, 33, 35};
constexpr std::size_t GuidTextLength = 38;
constexpr std::array<std::size_t, 4> DashOffsets = {9, 14, 19, 24};

int HexValue(const char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

// The length is tested first, so front, back and the fixed offsets used below all lie inside the
// text.
std::optional<TGuid> ParseGuid(const std::string& text) {
  if (text.size() != GuidTextLength || text.front() != '{' || text.back() != '}') {
    return std::nullopt;
  }
  for (const std::size_t dash : DashOffsets) {
    if (text[dash] != '-') {
      return std::nullopt;
    }
  }
  TGuid guid;
  for (std::size_t i = 0; i < ByteOffsets.size(); ++i) {
    const int high = HexValue(text[ByteOffsets[i]]);
    const int low = HexValue(text[ByteOffsets[i] + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    // The digits "1A" give 1 * 16 + 10 = 26.
    guid.Bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return guid;
}

std::string FormatGuid(const TGuid& guid) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  // The text starts as all dashes; braces and digits then overwrite every position but the four in
  // DashOffsets.
  std::string text(GuidTextLength, '-');
  text.front() = '{';
  text.back() = '}';
  for (std::size_t i = 0; i < ByteOffsets.size(); ++i) {
    text[ByteOffsets[i]] = Digits[guid.Bytes[i] >> 4];
    text[ByteOffsets[i] + 1] = Digits[guid.Bytes[i] & 0x0F];
  }
  return text;
}

TGuid RandomGuid() {
  std::random_device source;
  TGuid guid;
  // Each draw fills four bytes, so the array's size must stay a multiple of 4.
  for (std::size_t i = 0; i < guid.Bytes.size(); i += 4) {
    const uint32_t word = source();
    for (std::size_t j = 0; j < 4; ++j) {
      guid.Bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
  }
  return guid;
}

}  // namespace velmora
