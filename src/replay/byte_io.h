#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// A file of ours that is not what we wrote: truncated, damaged or made to harm. The text says
// why, for a message that also names the file.
class TFileFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Little-endian numbers and length-prefixed strings appended to a byte string.
class TByteWriter {
 public:
  void U8(uint8_t v) { FBytes.push_back(static_cast<char>(v)); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v);
  void F32(float v);
  void F64(double v);
  // A string of at most 65535 bytes (longer ones are cut).
  void Text(std::string_view s);
  void Raw(std::string_view s) { FBytes.append(s); }
  std::string& Bytes() { return FBytes; }

 private:
  std::string FBytes;
};

// Reads what TByteWriter wrote, never past its end: every read that would throws
// TFileFormatError, and a count is checked against the bytes left before anything is sized
// by it.
class TByteReader {
 public:
  explicit TByteReader(std::string_view bytes) : FBytes(bytes) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64();
  float F32();
  double F64();
  // A string of at most maxBytes; longer is an error.
  std::string Text(size_t maxBytes);
  std::string_view Raw(size_t n);
  // Throws unless count items of itemBytes each can still follow.
  void Expect(uint64_t count, uint64_t itemBytes, const char* what) const;
  size_t Left() const { return FBytes.size() - FAt; }
  size_t At() const { return FAt; }

 private:
  std::string_view FBytes;
  size_t FAt = 0;
};

// A file's bytes end in the ContentHash (64 hex digits) of everything before: true when they
// do, and body is then what the hash covers.
bool SplitChecksum(std::string_view file, std::string_view& body);
// Appends that checksum.
void AppendChecksum(std::string& bytes);

}  // namespace velmora
