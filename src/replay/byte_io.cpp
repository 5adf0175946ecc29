/*
 * Turns numbers and strings into bytes and back, least significant byte first whatever the
 * machine's own order. The wider integers are built from two calls of the next narrower width, and
 * floating-point values travel as their bit patterns, so no digits are lost. On the reading side
 * the typed reads all end in Raw, which checks the bounds and moves the position.
 */
#include "replay/byte_io.h"

#include <bit>
#include <cstring>

#include "common/content_hash.h"

namespace velmora {

namespace {
constexpr size_t kChecksumChars = 64;
}  // namespace

void TByteWriter::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  U8(static_cast<uint8_t>(v >> 8));
}

void TByteWriter::U32(uint32_t v) {
  // The low half goes first: 0x11223344 is written as 44 33 22 11.
  U16(static_cast<uint16_t>(v));
  U16(static_cast<uint16_t>(v >> 16));
}

void TByteWriter::I64(int64_t v) {
  const auto u = static_cast<uint64_t>(v);
  U32(static_cast<uint32_t>(u));
  U32(static_cast<uint32_t>(u >> 32));
}

void TByteWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

void TByteWriter::F64(double v) { I64(std::bit_cast<int64_t>(v)); }

void TByteWriter::Text(std::string_view s) {
  if (s.size() > 0xFFFF) s = s.substr(0, 0xFFFF);
  U16(static_cast<uint16_t>(s.size()));
  Raw(s);
}

std::string_view TByteReader::Raw(size_t n) {
  // Comparing with Left() instead of adding n to FAt keeps a huge n from wrapping round.
  if (n > Left()) throw TFileFormatError("it ends too soon (truncated at byte " + std::to_string(FBytes.size()) + ")");
  const std::string_view part = FBytes.substr(FAt, n);
  FAt += n;
  return part;
}

uint8_t TByteReader::U8() { return static_cast<uint8_t>(Raw(1)[0]); }

uint16_t TByteReader::U16() {
  const std::string_view b = Raw(2);
  // Plain char may be signed; without the casts a byte of 0x80 or more would spread its sign over
  // the other byte.
  return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8);
}

uint32_t TByteReader::U32() {
  // Read in a statement of its own, because the operands of | have no fixed order and the halves
  // could change places.
  const uint32_t low = U16();
  return low | static_cast<uint32_t>(U16()) << 16;
}

int64_t TByteReader::I64() {
  const uint64_t low = U32();
  return static_cast<int64_t>(low | static_cast<uint64_t>(U32()) << 32);
}

float TByteReader::F32() { return std::bit_cast<float>(U32()); }

double TByteReader::F64() { return std::bit_cast<double>(I64()); }

std::string TByteReader::Text(size_t maxBytes) {
  const uint16_t n = U16();
  if (n > maxBytes) throw TFileFormatError("a text of " + std::to_string(n) + " bytes is longer than " + std::to_string(maxBytes));
  return std::string(Raw(n));
}

void TByteReader::Expect(uint64_t count, uint64_t itemBytes, const char* what) const {
  // Dividing avoids the overflow that count * itemBytes could have: with 100 bytes left and items
  // of 28, 3 pass and 4 throw.
  if (itemBytes != 0 && count > Left() / itemBytes) {
    throw TFileFormatError(std::to_string(count) + " " + what + " cannot fit in the " + std::to_string(Left()) +
                           " bytes left");
  }
}

bool SplitChecksum(std::string_view file, std::string_view& body) {
  if (file.size() < kChecksumChars) return false;
  body = file.substr(0, file.size() - kChecksumChars);
  // body is already set here, so a caller must not use it when the result is false.
  return file.substr(body.size()) == ContentHash(body);
}

void AppendChecksum(std::string& bytes) { bytes += ContentHash(bytes); }

}  // namespace velmora
