/*
 * Turns integers, GUIDs and short strings into big-endian bytes and back. The writer appends to
 * one growing buffer, while the reader walks bytes it does not own, which must outlive it. Reads
 * all go through Take, which checks the length, advances the position and remembers a failure.
 */
#include "net/session_wire.h"

#include <algorithm>

namespace velmora {

void TWireWriter::U8(const uint8_t value) { FData.push_back(value); }

void TWireWriter::U16(const uint16_t value) {
  FData.push_back(static_cast<uint8_t>(value >> 8));
  FData.push_back(static_cast<uint8_t>(value));
}

void TWireWriter::U32(const uint32_t value) {
  // Highest byte first: 0x01020304 goes out as 01 02 03 04.
  for (int shift = 24; shift >= 0; shift -= 8) {
    FData.push_back(static_cast<uint8_t>(value >> shift));
  }
}

void TWireWriter::Guid(const TGuid& guid) { Bytes(guid.Bytes.data(), guid.Bytes.size()); }

void TWireWriter::Bytes(const uint8_t* data, const std::size_t size) {
  FData.insert(FData.end(), data, data + size);
}

void TWireWriter::String8(const std::string& text) {
  // Empty text becomes a lone 0, which TWireReader::String8 refuses.
  U8(static_cast<uint8_t>(text.size()));
  Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool TWireReader::Take(const std::size_t count, const uint8_t*& out) {
  // FPos never passes FSize, so the subtraction cannot wrap, whereas FPos + count could for a huge
  // count.
  if (FFailed || FSize - FPos < count) {
    FFailed = true;
    return false;
  }
  out = FData + FPos;
  FPos += count;
  return true;
}

bool TWireReader::U8(uint8_t& out) {
  const uint8_t* p = nullptr;
  if (!Take(1, p)) {
    return false;
  }
  out = p[0];
  return true;
}

bool TWireReader::U16(uint16_t& out) {
  const uint8_t* p = nullptr;
  if (!Take(2, p)) {
    return false;
  }
  out = static_cast<uint16_t>((p[0] << 8) | p[1]);
  return true;
}

bool TWireReader::U32(uint32_t& out) {
  const uint8_t* p = nullptr;
  if (!Take(4, p)) {
    return false;
  }
  out = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  return true;
}

bool TWireReader::Guid(TGuid& out) {
  return Bytes(out.Bytes.data(), out.Bytes.size());
}

bool TWireReader::Bytes(uint8_t* out, const std::size_t count) {
  const uint8_t* p = nullptr;
  if (!Take(count, p)) {
    return false;
  }
  std::copy(p, p + count, out);
  return true;
}

bool TWireReader::String8(std::string& out, const std::size_t maxSize) {
  uint8_t length = 0;
  if (!U8(length)) {
    return false;
  }
  if (length == 0 || length > maxSize) {
    // The length byte itself was read fine, so the failure is set by hand; otherwise later reads
    // would carry on inside the text.
    FFailed = true;
    return false;
  }
  const uint8_t* p = nullptr;
  if (!Take(length, p)) {
    return false;
  }
  out.assign(reinterpret_cast<const char*>(p), length);
  return true;
}

}  // namespace velmora
