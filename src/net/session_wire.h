#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/session_guid.h"

namespace velmora {

// Builds a message in network byte order.
class TWireWriter {
public:
  void U8(uint8_t value);
  void U16(uint16_t value);
  void U32(uint32_t value);
  void Guid(const TGuid& guid);
  void Bytes(const uint8_t* data, std::size_t size);
  // A one-byte length followed by the bytes; callers keep text to at most 255 bytes.
  void String8(const std::string& text);

  std::vector<uint8_t> Take() { return std::move(FData); }

private:
  std::vector<uint8_t> FData;
};

// Reads a message that came off the network. Every read checks the bytes that are really there;
// once one fails, all later ones fail too, so a decoder may read a whole record and check once.
class TWireReader {
public:
  TWireReader(const uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

  bool U8(uint8_t& out);
  bool U16(uint16_t& out);
  bool U32(uint32_t& out);
  bool Guid(TGuid& out);
  // Copies count bytes as they are.
  bool Bytes(uint8_t* out, std::size_t count);
  // Fails for a length of 0 or above maxSize, before anything is allocated.
  bool String8(std::string& out, std::size_t maxSize);

  std::size_t Remaining() const { return FFailed ? 0 : FSize - FPos; }
  // True when everything was read and nothing is left over.
  bool Complete() const { return !FFailed && FPos == FSize; }

private:
  bool Take(std::size_t count, const uint8_t*& out);

  const uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
  bool FFailed = false;
};

}  // namespace velmora
