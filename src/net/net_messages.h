#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/car_state.h"

namespace velmora {

// The game's own messages between peers, as they travel inside the session. Every message
// starts with its kind and a signed "length or first parameter" field; all integers are 32-bit
// little-endian and texts are 8-bit characters.
//
//   text (chat, version request/reply, notice, host command):
//     kind, L, L bytes of text, a zero byte, zero padding (3 bytes; 255 for host commands)
//   car record (car state, world snapshot):
//     kind, number of floats (11), one 44-byte TCarState, and for car states 44 zero bytes
//   car type: kind, car id, car body
enum TNetMessageKind : uint32_t {
  mkChat = 0,
  mkVersionRequest = 1,
  mkVersionReply = 2,
  mkCarState = 6,
  mkNotice = 8,
  mkWorldSnapshot = 9,
  mkHostCommand = 10,
  mkCarType = 11,
};

constexpr std::size_t kNetHeaderSize = 8;         // bytes: kind and the second field
constexpr std::size_t kTextPadding = 3;           // bytes after the terminating zero
constexpr std::size_t kHostCommandPadding = 255;  // bytes after the terminating zero
constexpr std::size_t kCarRecordSize = kNetHeaderSize + kCarStateSize;  // 52 bytes
constexpr std::size_t kCarStateMessageSize = 96;                        // bytes
constexpr std::size_t kWorldSnapshotMessageSize = kCarRecordSize;
constexpr std::size_t kCarTypeMessageSize = 12;  // bytes
constexpr int32_t kCarStateFloatCount = 11;

// A text message of one of the text kinds. The text ends at its first zero byte, if it has one,
// because a receiver would stop reading there anyway.
std::vector<uint8_t> BuildTextMessage(TNetMessageKind AKind, std::string_view AText);
// mkCarState (96 bytes) or mkWorldSnapshot (52 bytes).
std::vector<uint8_t> BuildCarStateMessage(TNetMessageKind AKind, const TCarState& AState);
std::vector<uint8_t> BuildCarTypeMessage(int32_t ACarID, int32_t ACarType);

// One received message, read as far as its kind needs.
struct TNetMessage {
  TNetMessageKind Kind = mkChat;
  // The second field: the text length L for text kinds, the float count for car records, the
  // car id for car types. Left at 0 for version requests, whose receiver reads only the kind.
  int32_t Parameter = 0;
  // Text kinds: the L bytes after the header up to the first zero byte; empty when L <= 0.
  std::string Text;
  TCarState State;      // car records
  int32_t CarType = 0;  // car types
};

// Reads a message from the bytes as received. Nothing is read beyond ASize, and L is only
// believed as far as the bytes are there: a text message whose L runs past the end, a car record
// shorter than 52 bytes, a car type shorter than 12 bytes or anything shorter than its kind's
// header gives nothing, and so do kinds that are never sent. The text is at most ASize bytes.
std::optional<TNetMessage> ParseNetMessage(const uint8_t* AData, std::size_t ASize);

}  // namespace velmora
