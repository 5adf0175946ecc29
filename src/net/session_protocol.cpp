#include "net/session_protocol.h"

#include <algorithm>

#include "net/session_wire.h"

namespace velmora {

namespace {

constexpr uint32_t MaxPlayerId = 0x7FFFFFFF;
// Id, address, port and a one-byte name: the least one Welcome entry can take.
constexpr std::size_t MinWelcomeEntrySize = 4 + 4 + 2 + 1 + 1;  // bytes

TWireWriter Start(const TSessionMessageKind kind) {
  TWireWriter writer;
  writer.U8(static_cast<uint8_t>(kind));
  return writer;
}

// A reader placed after the kind byte, or nothing when the packet is of another kind.
std::optional<TWireReader> Open(const uint8_t* data, const std::size_t size,
                                const TSessionMessageKind kind) {
  if (data == nullptr || size == 0 || data[0] != static_cast<uint8_t>(kind)) {
    return std::nullopt;
  }
  return TWireReader(data + 1, size - 1);
}

bool ReadName(TWireReader& reader, std::string& out) {
  return reader.String8(out, MaxNameSize) && IsValidName(out);
}

bool ReadId(TWireReader& reader, uint32_t& out) { return reader.U32(out) && IsValidPlayerId(out); }

}  // namespace

bool IsValidPlayerId(const uint32_t id) { return id >= 1 && id <= MaxPlayerId; }

bool IsValidName(const std::string& name) {
  if (name.empty() || name.size() > MaxNameSize) {
    return false;
  }
  return std::none_of(name.begin(), name.end(), [](const char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::string CleanPlayerName(const std::string_view raw) {
  std::string name(raw);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      c = ' ';
    }
  }
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) {
    return "Player";
  }
  name.erase(0, first);
  name.resize(std::min(name.size(), MaxNameSize));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::optional<TSessionMessageKind> PeekMessageKind(const uint8_t* data, const std::size_t size) {
  if (data == nullptr || size == 0) {
    return std::nullopt;
  }
  const uint8_t kind = data[0];
  if (kind < static_cast<uint8_t>(TSessionMessageKind::Hello) ||
      kind > static_cast<uint8_t>(TSessionMessageKind::HostCarAdded)) {
    return std::nullopt;
  }
  return static_cast<TSessionMessageKind>(kind);
}

std::vector<uint8_t> EncodeHello(const THelloMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::Hello);
  writer.U8(message.Version);
  writer.Guid(message.ApplicationId);
  writer.String8(message.PlayerName);
  return writer.Take();
}

std::vector<uint8_t> EncodeWelcome(const TWelcomeMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::Welcome);
  writer.Guid(message.SessionId);
  writer.U32(message.YourId);
  writer.U32(message.HostId);
  writer.U32(message.NextId);
  writer.U16(static_cast<uint16_t>(message.Players.size()));
  for (const TWelcomeEntry& entry : message.Players) {
    writer.U32(entry.Id);
    // Ip is already in network order; write its bytes as they lie in memory.
    writer.Bytes(reinterpret_cast<const uint8_t*>(&entry.Ip), sizeof(entry.Ip));
    writer.U16(entry.Port);
    writer.String8(entry.Name);
  }
  return writer.Take();
}

std::vector<uint8_t> EncodeRefuse(const TRefuseMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::Refuse);
  writer.U8(static_cast<uint8_t>(message.Reason));
  return writer.Take();
}

std::vector<uint8_t> EncodeMeshHello(const TMeshHelloMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::MeshHello);
  writer.U8(message.Version);
  writer.Guid(message.SessionId);
  writer.U32(message.Id);
  writer.String8(message.Name);
  return writer.Take();
}

std::vector<uint8_t> EncodeMeshAck(const TMeshAckMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::MeshAck);
  writer.U32(message.Id);
  return writer.Take();
}

std::vector<uint8_t> EncodePlayerJoined(const TPlayerJoinedMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::PlayerJoined);
  writer.U32(message.Id);
  writer.String8(message.Name);
  return writer.Take();
}

std::vector<uint8_t> EncodePlayerLeft(const TPlayerLeftMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::PlayerLeft);
  writer.U32(message.Id);
  return writer.Take();
}

std::vector<uint8_t> EncodeRelay(const TRelayMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::Relay);
  writer.U32(message.Id);
  writer.Bytes(message.Payload.data(), message.Payload.size());
  return writer.Take();
}

std::vector<uint8_t> EncodeHostCarAdded(const TPlayerJoinedMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::HostCarAdded);
  writer.U32(message.Id);
  writer.String8(message.Name);
  return writer.Take();
}

std::optional<THelloMessage> DecodeHello(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::Hello);
  THelloMessage message;
  if (!reader || !reader->U8(message.Version) || !reader->Guid(message.ApplicationId) ||
      !ReadName(*reader, message.PlayerName) || !reader->Complete()) {
    return std::nullopt;
  }
  return message;
}

std::optional<TWelcomeMessage> DecodeWelcome(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::Welcome);
  TWelcomeMessage message;
  uint16_t count = 0;
  if (!reader || !reader->Guid(message.SessionId) || !ReadId(*reader, message.YourId) ||
      !ReadId(*reader, message.HostId) || !reader->U32(message.NextId) || !reader->U16(count)) {
    return std::nullopt;
  }
  // The count is checked against the bytes that really came before anything is reserved.
  if (count == 0 || count > MaxSessionPlayers || count > reader->Remaining() / MinWelcomeEntrySize) {
    return std::nullopt;
  }
  message.Players.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    TWelcomeEntry entry;
    // The address keeps the byte order it had on the wire, which is ENet's.
    if (!ReadId(*reader, entry.Id) ||
        !reader->Bytes(reinterpret_cast<uint8_t*>(&entry.Ip), sizeof(entry.Ip)) ||
        !reader->U16(entry.Port) || !ReadName(*reader, entry.Name)) {
      return std::nullopt;
    }
    message.Players.push_back(std::move(entry));
  }
  if (!reader->Complete()) {
    return std::nullopt;
  }
  std::vector<uint32_t> ids;
  ids.reserve(message.Players.size());
  for (const TWelcomeEntry& entry : message.Players) {
    ids.push_back(entry.Id);
  }
  std::sort(ids.begin(), ids.end());
  const bool distinct = std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  const bool hostListed = std::binary_search(ids.begin(), ids.end(), message.HostId);
  const bool selfListed = std::binary_search(ids.begin(), ids.end(), message.YourId);
  if (!distinct || !hostListed || selfListed) {
    return std::nullopt;
  }
  return message;
}

std::optional<TRefuseMessage> DecodeRefuse(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::Refuse);
  uint8_t reason = 0;
  if (!reader || !reader->U8(reason) || !reader->Complete() ||
      reason < static_cast<uint8_t>(TRefuseReason::WrongApplication) ||
      reason > static_cast<uint8_t>(TRefuseReason::Full)) {
    return std::nullopt;
  }
  return TRefuseMessage{static_cast<TRefuseReason>(reason)};
}

std::optional<TMeshHelloMessage> DecodeMeshHello(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::MeshHello);
  TMeshHelloMessage message;
  if (!reader || !reader->U8(message.Version) || !reader->Guid(message.SessionId) ||
      !ReadId(*reader, message.Id) || !ReadName(*reader, message.Name) || !reader->Complete()) {
    return std::nullopt;
  }
  return message;
}

std::optional<TMeshAckMessage> DecodeMeshAck(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::MeshAck);
  TMeshAckMessage message;
  if (!reader || !ReadId(*reader, message.Id) || !reader->Complete()) {
    return std::nullopt;
  }
  return message;
}

std::optional<TPlayerJoinedMessage> DecodePlayerJoined(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::PlayerJoined);
  TPlayerJoinedMessage message;
  if (!reader || !ReadId(*reader, message.Id) || !ReadName(*reader, message.Name) ||
      !reader->Complete()) {
    return std::nullopt;
  }
  return message;
}

std::optional<TPlayerLeftMessage> DecodePlayerLeft(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::PlayerLeft);
  TPlayerLeftMessage message;
  if (!reader || !ReadId(*reader, message.Id) || !reader->Complete()) {
    return std::nullopt;
  }
  return message;
}

std::optional<TRelayMessage> DecodeRelay(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::Relay);
  TRelayMessage message;
  if (!reader || !ReadId(*reader, message.Id)) {
    return std::nullopt;
  }
  const std::size_t payload = reader->Remaining();
  if (payload < MinRelayPayloadSize || payload > MaxApplicationMessageSize) {
    return std::nullopt;
  }
  message.Payload.resize(payload);
  if (!reader->Bytes(message.Payload.data(), payload) || !reader->Complete()) {
    return std::nullopt;
  }
  return message;
}

std::optional<TPlayerJoinedMessage> DecodeHostCarAdded(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::HostCarAdded);
  TPlayerJoinedMessage message;
  if (!reader || !ReadId(*reader, message.Id) || !ReadName(*reader, message.Name) ||
      !reader->Complete()) {
    return std::nullopt;
  }
  return message;
}

}  // namespace velmora
