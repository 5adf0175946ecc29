/*
 * Turns each session message into a packet and back. An encoder writes the kind byte and then the
 * fields in a fixed order; the decoder of the same name reads them in that order, so the two must
 * change together. Encoders check nothing: limits, id ranges and relations between fields are
 * enforced on receipt. A decoder gives either a whole message or nothing, so a caller never sees
 * one that is half filled. Whether the sender may say such a thing is left to the session's
 * handlers. The functions share no state beyond the reader or writer of the one call.
 */
#include "net/session_protocol.h"

#include <algorithm>

#include "net/session_wire.h"

namespace velmora {

namespace {

// The largest signed 32-bit value; ids with the top bit set are refused.
constexpr uint32_t MaxPlayerId = 0x7FFFFFFF;
// Id, address, port, a one-byte name and a token: the least one Welcome entry can take.
constexpr std::size_t MinWelcomeEntrySize = 4 + 4 + 2 + 1 + 1 + LinkTokenSize;  // bytes
// Id, flags and a one-byte name: the least one Roster entry can take.
constexpr std::size_t MinRosterEntrySize = 4 + 1 + 1 + 1;  // bytes
// Roster entries: the players and the host's cars.
constexpr std::size_t MaxRosterEntries = 2 * MaxSessionPlayers;
// Bit 0 of a roster entry's flags. DecodeRoster refuses any other bit, so a new flag makes the
// whole roster unreadable to peers that don't know it.
constexpr uint8_t HostDrivenFlag = 1;

// In UTF-8 the bytes after a character's first look like 10xxxxxx. For C3 A9, A9 & C0 gives 80 and
// matches, while C3 & C0 gives C0 and does not.
bool IsContinuationByte(const char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// No length goes with it: both ends take the size from TLinkToken, so changing that size changes
// the format.
void WriteToken(TWireWriter& writer, const TLinkToken& token) {
  writer.Bytes(token.data(), token.size());
}

bool ReadToken(TWireReader& reader, TLinkToken& out) { return reader.Bytes(out.data(), out.size()); }

// The kind must be the first byte, since Open and PeekMessageKind look for it at data[0].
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

// NextId is read with plain U32 instead: after the highest id, 0x7FFFFFFF, it has to stand at
// 0x80000000 or above, which is no valid id.
bool ReadId(TWireReader& reader, uint32_t& out) { return reader.U32(out) && IsValidPlayerId(out); }

}  // namespace

// 0 stays free to mean no player, as in FindPlayerByPeer and in FLocalId before the welcome.
bool IsValidPlayerId(const uint32_t id) { return id >= 1 && id <= MaxPlayerId; }

// The limit counts bytes, not characters. Only control characters are refused: bytes from 0x80 up
// pass without a check that they form proper UTF-8, and so do spaces.
bool IsValidName(const std::string& name) {
  if (name.empty() || name.size() > MaxNameSize) {
    return false;
  }
  return std::none_of(name.begin(), name.end(), [](const char c) {
    // Where char is signed, a byte of 0x80 or more would be negative and pass for a control
    // character without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Mends a name where IsValidName would refuse it. Control characters become spaces first, so the
// trimming takes them off the ends too: tab, "Ann", newline becomes "Ann". An empty or blank name
// becomes "Player".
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
  // Done before the cut, so leading spaces don't use up bytes of the limit.
  name.erase(0, first);
  if (name.size() > MaxNameSize) {
    // Never half a character: a peer showing the name would print a broken one.
    std::size_t end = MaxNameSize;
    // name[end] is the first byte to be cut off. If it continues a character, the cut steps back
    // to that character's first byte and drops it whole: a two-byte character starting at
    // MaxNameSize - 1 goes, and the name ends one byte short of the limit.
    while (end > 0 && IsContinuationByte(name[end])) {
      --end;
    }
    name.resize(end);
  }
  // Trimmed after the cut, which may have left a space at the end. For an empty name npos + 1
  // wraps to 0, and the erase does nothing.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// Looks at the kind alone; the rest of the packet may still be malformed. The range check relies
// on Hello having the lowest value and RosterAck the highest, so a kind added outside them must
// move a bound.
std::optional<TSessionMessageKind> PeekMessageKind(const uint8_t* data, const std::size_t size) {
  if (data == nullptr || size == 0) {
    return std::nullopt;
  }
  const uint8_t kind = data[0];
  if (kind < static_cast<uint8_t>(TSessionMessageKind::Hello) ||
      kind > static_cast<uint8_t>(TSessionMessageKind::RosterAck)) {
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

// The newcomer itself must not be among the players, as DecodeWelcome refuses that; HandleHello
// builds the list before it adds the newcomer to the roster.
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
    WriteToken(writer, entry.Token);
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
  WriteToken(writer, message.Token);
  return writer.Take();
}

std::vector<uint8_t> EncodeMeshAck(const TMeshAckMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::MeshAck);
  writer.U32(message.Id);
  return writer.Take();
}

// The token must be the one the newcomer got in its welcome entry for this member; HandleMeshHello
// compares the two.
std::vector<uint8_t> EncodePlayerJoined(const TPlayerJoinedMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::PlayerJoined);
  writer.U32(message.Id);
  writer.String8(message.Name);
  WriteToken(writer, message.Token);
  return writer.Take();
}

std::vector<uint8_t> EncodePlayerLeft(const TPlayerLeftMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::PlayerLeft);
  writer.U32(message.Id);
  return writer.Take();
}

// The payload has no length of its own: it is whatever follows the id, so no field can be added
// after it.
std::vector<uint8_t> EncodeRelay(const TRelayMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::Relay);
  writer.U32(message.Id);
  writer.Bytes(message.Payload.data(), message.Payload.size());
  return writer.Take();
}

// Borrows the PlayerJoined struct but leaves the token out, since nobody opens a link to a car the
// host drives.
std::vector<uint8_t> EncodeHostCarAdded(const TPlayerJoinedMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::HostCarAdded);
  writer.U32(message.Id);
  writer.String8(message.Name);
  return writer.Take();
}

// HandleHello compares versions only after the whole packet was read, so a joiner is told
// WrongVersion only while its Hello keeps this layout.
std::optional<THelloMessage> DecodeHello(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::Hello);
  THelloMessage message;
  // The reader is tested first, as the later terms dereference it. The same order holds in each
  // decoder below.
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
        !reader->U16(entry.Port) || !ReadName(*reader, entry.Name) ||
        !ReadToken(*reader, entry.Token)) {
      return std::nullopt;
    }
    message.Players.push_back(std::move(entry));
  }
  if (!reader->Complete()) {
    return std::nullopt;
  }
  // A sorted copy puts equal ids side by side and allows binary searches, while the players keep
  // the order they came in.
  std::vector<uint32_t> ids;
  ids.reserve(message.Players.size());
  for (const TWelcomeEntry& entry : message.Players) {
    ids.push_back(entry.Id);
  }
  std::sort(ids.begin(), ids.end());
  const bool distinct = std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  const bool hostListed = std::binary_search(ids.begin(), ids.end(), message.HostId);
  const bool selfListed = std::binary_search(ids.begin(), ids.end(), message.YourId);
  // HandleWelcome makes a link for each entry: without the host's there would be none to the host,
  // and with our own we would connect to ourselves. For host 1 and newcomer 4, players 1, 2, 3
  // pass; 1, 2, 2 and 2, 3 and 1, 4 do not.
  if (!distinct || !hostListed || selfListed) {
    return std::nullopt;
  }
  return message;
}

std::optional<TRefuseMessage> DecodeRefuse(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::Refuse);
  uint8_t reason = 0;
  // The range is checked before the cast, with WrongApplication as the lowest reason and
  // AddressFull as the highest. For a value outside it HandleRefuse falls back on a general text.
  if (!reader || !reader->U8(reason) || !reader->Complete() ||
      reason < static_cast<uint8_t>(TRefuseReason::WrongApplication) ||
      reason > static_cast<uint8_t>(TRefuseReason::AddressFull)) {
    return std::nullopt;
  }
  return TRefuseMessage{static_cast<TRefuseReason>(reason)};
}

// Checks the form only; HandleMeshHello decides whether the token proves anything.
std::optional<TMeshHelloMessage> DecodeMeshHello(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::MeshHello);
  TMeshHelloMessage message;
  if (!reader || !reader->U8(message.Version) || !reader->Guid(message.SessionId) ||
      !ReadId(*reader, message.Id) || !ReadName(*reader, message.Name) ||
      !ReadToken(*reader, message.Token) || !reader->Complete()) {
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
      !ReadToken(*reader, message.Token) || !reader->Complete()) {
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
  // Checked before the resize, so the length of a packet cannot make us allocate more than one
  // application message.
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

// Entries must come in rising order of id, with the host among them as a player and NextId above
// the last; otherwise DecodeRoster refuses the whole roster.
std::vector<uint8_t> EncodeRoster(const TRosterMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::Roster);
  writer.U32(message.HostId);
  writer.U32(message.NextId);
  writer.U16(static_cast<uint16_t>(message.Entries.size()));
  for (const TRosterEntryMessage& entry : message.Entries) {
    writer.U32(entry.Id);
    writer.U8(entry.HostDriven ? HostDrivenFlag : 0);
    writer.String8(entry.Name);
  }
  return writer.Take();
}

std::vector<uint8_t> EncodeRosterAck(const TRosterAckMessage& message) {
  TWireWriter writer = Start(TSessionMessageKind::RosterAck);
  writer.U32(message.NextId);
  writer.U8(message.WantRoster ? 1 : 0);
  return writer.Take();
}

std::optional<TRosterMessage> DecodeRoster(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::Roster);
  TRosterMessage message;
  uint16_t count = 0;
  if (!reader || !ReadId(*reader, message.HostId) || !reader->U32(message.NextId) ||
      !reader->U16(count)) {
    return std::nullopt;
  }
  // An entry takes at least 7 bytes, so with 20 bytes left a count of 3 is refused (20 / 7 is 2)
  // before anything is reserved for it.
  if (count == 0 || count > MaxRosterEntries || count > reader->Remaining() / MinRosterEntrySize) {
    return std::nullopt;
  }
  message.Entries.reserve(count);
  bool hostListed = false;
  for (uint16_t i = 0; i < count; ++i) {
    TRosterEntryMessage entry;
    uint8_t flags = 0;
    if (!ReadId(*reader, entry.Id) || !reader->U8(flags) || (flags & ~HostDrivenFlag) != 0 ||
        !ReadName(*reader, entry.Name)) {
      return std::nullopt;
    }
    entry.HostDriven = flags == HostDrivenFlag;
    // Strictly rising ids make a comparison with the last entry enough to find duplicates: 1, 3, 3
    // fails, and so does 1, 3, 2.
    if (!message.Entries.empty() && entry.Id <= message.Entries.back().Id) {
      return std::nullopt;
    }
    // A host-driven car under the host's id does not count: the host has to be a player.
    hostListed = hostListed || (entry.Id == message.HostId && !entry.HostDriven);
    message.Entries.push_back(std::move(entry));
  }
  // The count is at least 1, so back() exists, and it has the highest id. One comparison therefore
  // puts NextId above them all: after 1, 3, 5 it must be 6 or more, or an id in use could be
  // issued again.
  if (!reader->Complete() || !hostListed || message.NextId <= message.Entries.back().Id) {
    return std::nullopt;
  }
  return message;
}

std::optional<TRosterAckMessage> DecodeRosterAck(const uint8_t* data, const std::size_t size) {
  auto reader = Open(data, size, TSessionMessageKind::RosterAck);
  TRosterAckMessage message;
  uint8_t want = 0;
  // The flag must be exactly 0 or 1; other values are refused rather than read as true.
  if (!reader || !reader->U32(message.NextId) || !reader->U8(want) || want > 1 ||
      !reader->Complete()) {
    return std::nullopt;
  }
  message.WantRoster = want == 1;
  return message;
}

}  // namespace velmora
