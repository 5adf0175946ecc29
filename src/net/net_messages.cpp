/*
 * Builds the game's messages as byte vectors and reads received bytes back into a TNetMessage.
 * Header allocates the whole message zero-filled, so the builders write only their payload and the
 * terminator and padding are already there. ParseNetMessage goes the other way, checking the size
 * each kind needs before it reads past the kind field.
 */
#include "net/net_messages.h"

#include <algorithm>

namespace velmora {
namespace {

// Shifting instead of copying memory keeps the order independent of the machine: 300 becomes 2C 01
// 00 00.
void PutU32(uint32_t value, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* in) {
  uint32_t value = 0;
  // The cast comes before the shift because a plain byte would promote to signed int, and the top
  // byte could reach its sign bit.
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
  return value;
}

int32_t GetI32(const uint8_t* in) { return static_cast<int32_t>(GetU32(in)); }

// ATotalSize must be at least 8, as both fields are written unconditionally.
std::vector<uint8_t> Header(TNetMessageKind AKind, int32_t ASecond, std::size_t ATotalSize) {
  std::vector<uint8_t> message(ATotalSize, 0);
  PutU32(AKind, message.data());
  PutU32(static_cast<uint32_t>(ASecond), message.data() + 4);
  return message;
}

bool IsTextKind(uint32_t AKind) {
  return AKind == mkChat || AKind == mkVersionRequest || AKind == mkVersionReply ||
         AKind == mkNotice || AKind == mkHostCommand;
}

}  // namespace

std::vector<uint8_t> BuildTextMessage(TNetMessageKind AKind, std::string_view AText) {
  // Cutting before the size is taken keeps L equal to the bytes copied; without a zero, find gives
  // npos and the whole text stays.
  AText = AText.substr(0, AText.find('\0'));
  const std::size_t padding = AKind == mkHostCommand ? kHostCommandPadding : kTextPadding;
  // Chat "hi" gives L = 2 and 8 + 2 + 1 + 3 = 14 bytes.
  std::vector<uint8_t> message = Header(AKind, static_cast<int32_t>(AText.size()),
                                        kNetHeaderSize + AText.size() + 1 + padding);
  std::copy(AText.begin(), AText.end(), message.begin() + kNetHeaderSize);
  return message;
}

std::vector<uint8_t> BuildCarStateMessage(TNetMessageKind AKind, const TCarState& AState) {
  const std::size_t size = AKind == mkCarState ? kCarStateMessageSize : kWorldSnapshotMessageSize;
  std::vector<uint8_t> message = Header(AKind, kCarStateFloatCount, size);
  EncodeCarState(AState, message.data() + kNetHeaderSize);
  return message;
}

std::vector<uint8_t> BuildCarTypeMessage(int32_t ACarID, int32_t ACarType) {
  std::vector<uint8_t> message = Header(mkCarType, ACarID, kCarTypeMessageSize);
  PutU32(static_cast<uint32_t>(ACarType), message.data() + kNetHeaderSize);
  return message;
}

std::optional<TNetMessage> ParseNetMessage(const uint8_t* AData, std::size_t ASize) {
  if (AData == nullptr || ASize < 4) return std::nullopt;
  const uint32_t kind = GetU32(AData);
  TNetMessage message;
  message.Kind = static_cast<TNetMessageKind>(kind);

  if (kind == mkVersionRequest) return message;  // its receiver only answers

  if (IsTextKind(kind)) {
    if (ASize < kNetHeaderSize) return std::nullopt;
    message.Parameter = GetI32(AData + 4);
    // A zero or negative L is still a message, with empty text.
    if (message.Parameter > 0) {
      // L is the sender's word; the bytes that arrived are the limit.
      const auto length = static_cast<std::size_t>(message.Parameter);
      // The subtraction cannot wrap, since ASize is at least 8 here. In a 14-byte message L = 6
      // passes and 7 is refused.
      if (length > ASize - kNetHeaderSize) return std::nullopt;
      const uint8_t* const text = AData + kNetHeaderSize;
      const uint8_t* const end = std::find(text, text + length, uint8_t{0});
      message.Text.assign(text, end);
    }
    return message;
  }

  switch (kind) {
    case mkCarState:
    case mkWorldSnapshot:
      // 52 bytes are enough for a car state too; its 44 trailing zeros are not required.
      if (ASize < kCarRecordSize) return std::nullopt;
      message.Parameter = GetI32(AData + 4);
      message.State = DecodeCarState(AData + kNetHeaderSize);
      return message;
    case mkCarType:
      if (ASize < kCarTypeMessageSize) return std::nullopt;
      message.Parameter = GetI32(AData + 4);
      message.CarType = GetI32(AData + kNetHeaderSize);
      return message;
    default:
      return std::nullopt;
  }
}

}  // namespace velmora
