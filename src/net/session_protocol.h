#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/session_guid.h"

namespace velmora {

// What peers of a session say to each other over their ENet connections. Every packet starts
// with one kind byte; all numbers are big-endian. A peer's control messages are checked strictly
// before anything is believed: a decoder gives nothing for a short, long or inconsistent packet.
//
// Joining:   joiner -> host    Hello
//            host -> joiner    Welcome (the players, their addresses, a link token for each) or
//                              Refuse
//            host -> others    PlayerJoined, each with the token it gave the joiner for them
//            joiner -> each    MeshHello with that token over a new connection; the member
//                              answers MeshAck, or closes a link that cannot show the token
// Leaving:   host -> others    PlayerLeft, when the host loses a player
// Game data: anyone -> anyone  Application, the payload as the game gave it
//            member -> host    Relay (to a member it has no link to); host -> member Relay
// Host cars: host -> others    HostCarAdded, a roster entry no player drives (the host does)
// Migration: new host -> all   Roster, its whole roster, which everyone adopts; each answers
//                              RosterAck with the next id it knew, so no id is given twice; a
//                              member that elected the new host later asks for it with one

inline constexpr uint8_t SessionProtocolVersion = 2;

// A secret the host makes for one pair of members: the later one shows it to the earlier one
// when it opens a link, which proves the host let it in under that id.
inline constexpr std::size_t LinkTokenSize = 16;  // bytes
using TLinkToken = std::array<uint8_t, LinkTokenSize>;

// The game's own messages may be this long; anything longer is refused before sending.
inline constexpr std::size_t MaxApplicationMessageSize = 65536;  // bytes
// Names are short labels shown in the lobby, so a peer cannot make anyone hold much text.
inline constexpr std::size_t MaxNameSize = 64;  // bytes
// The game's messages are never shorter than this.
inline constexpr std::size_t MinRelayPayloadSize = 4;  // bytes
// A session's players, and separately the host's cars: every peer keeps a link and a car for
// each, and a host must not be made to hand out more.
inline constexpr std::size_t MaxSessionPlayers = 32;

enum class TSessionMessageKind : uint8_t {
  Hello = 1,
  Welcome = 2,
  Refuse = 3,
  MeshHello = 4,
  MeshAck = 5,
  PlayerJoined = 6,
  PlayerLeft = 7,
  Application = 8,
  Relay = 9,
  HostCarAdded = 10,
  Roster = 11,
  RosterAck = 12,
};

enum class TRefuseReason : uint8_t {
  WrongApplication = 1,
  WrongVersion = 2,
  NotHost = 3,
  Full = 4,
  // Too many connections from the joiner's address have not said who they are yet.
  Busy = 5,
  // Too many players from the joiner's address are in the session already.
  AddressFull = 6,
};

struct THelloMessage {
  uint8_t Version = SessionProtocolVersion;
  TGuid ApplicationId;
  std::string PlayerName;

  friend bool operator==(const THelloMessage&, const THelloMessage&) = default;
};

struct TWelcomeEntry {
  uint32_t Id = 0;
  // IPv4 address in network byte order, as ENet keeps it; 0 for the host itself, which the
  // joiner reaches over the connection the Welcome came on.
  uint32_t Ip = 0;
  uint16_t Port = 0;
  std::string Name;
  // What the joiner shows this member when it links to it; zeros for the host.
  TLinkToken Token{};

  friend bool operator==(const TWelcomeEntry&, const TWelcomeEntry&) = default;
};

struct TWelcomeMessage {
  TGuid SessionId;
  uint32_t YourId = 0;
  uint32_t HostId = 0;
  // The id the host would give the next joiner, so that whoever takes over never reuses one.
  uint32_t NextId = 0;
  std::vector<TWelcomeEntry> Players;  // in join order, the host among them

  friend bool operator==(const TWelcomeMessage&, const TWelcomeMessage&) = default;
};

struct TRefuseMessage {
  TRefuseReason Reason = TRefuseReason::NotHost;

  friend bool operator==(const TRefuseMessage&, const TRefuseMessage&) = default;
};

struct TMeshHelloMessage {
  uint8_t Version = SessionProtocolVersion;
  TGuid SessionId;
  uint32_t Id = 0;
  std::string Name;
  TLinkToken Token{};

  friend bool operator==(const TMeshHelloMessage&, const TMeshHelloMessage&) = default;
};

struct TMeshAckMessage {
  uint32_t Id = 0;

  friend bool operator==(const TMeshAckMessage&, const TMeshAckMessage&) = default;
};

struct TPlayerJoinedMessage {
  uint32_t Id = 0;
  std::string Name;
  // What the joiner will show the receiver when it links to it (zeros in HostCarAdded).
  TLinkToken Token{};

  friend bool operator==(const TPlayerJoinedMessage&, const TPlayerJoinedMessage&) = default;
};

struct TRosterEntryMessage {
  uint32_t Id = 0;
  std::string Name;
  bool HostDriven = false;

  friend bool operator==(const TRosterEntryMessage&, const TRosterEntryMessage&) = default;
};

// A new host's whole roster, in id order.
struct TRosterMessage {
  uint32_t HostId = 0;
  // Above every id the sender ever saw given.
  uint32_t NextId = 0;
  std::vector<TRosterEntryMessage> Entries;

  friend bool operator==(const TRosterMessage&, const TRosterMessage&) = default;
};

struct TRosterAckMessage {
  uint32_t NextId = 0;
  // A member that has just elected this host asks for its roster (it may have missed it).
  bool WantRoster = false;

  friend bool operator==(const TRosterAckMessage&, const TRosterAckMessage&) = default;
};

struct TPlayerLeftMessage {
  uint32_t Id = 0;

  friend bool operator==(const TPlayerLeftMessage&, const TPlayerLeftMessage&) = default;
};

// Game data through the host, for a member the sender has no link to. To the host, Id names
// the member it is for; from the host, the member it came from (the host's word, as it knows
// the sender by its link).
struct TRelayMessage {
  uint32_t Id = 0;
  std::vector<uint8_t> Payload;

  friend bool operator==(const TRelayMessage&, const TRelayMessage&) = default;
};

// Player ids are positive 32-bit integers.
bool IsValidPlayerId(uint32_t id);
// 1 to MaxNameSize bytes, none of them a control character, so a name prints safely anywhere.
bool IsValidName(const std::string& name);
// A name as typed (settings file, options form) made into one the session accepts: control
// characters become spaces, outer spaces go, it is cut to MaxNameSize bytes without splitting a
// UTF-8 character, and an empty result becomes "Player". IsValidName holds for every result.
std::string CleanPlayerName(std::string_view raw);

// The kind byte, or nothing for an empty packet or an unknown kind.
std::optional<TSessionMessageKind> PeekMessageKind(const uint8_t* data, std::size_t size);

std::vector<uint8_t> EncodeHello(const THelloMessage& message);
std::vector<uint8_t> EncodeWelcome(const TWelcomeMessage& message);
std::vector<uint8_t> EncodeRefuse(const TRefuseMessage& message);
std::vector<uint8_t> EncodeMeshHello(const TMeshHelloMessage& message);
std::vector<uint8_t> EncodeMeshAck(const TMeshAckMessage& message);
std::vector<uint8_t> EncodePlayerJoined(const TPlayerJoinedMessage& message);
std::vector<uint8_t> EncodePlayerLeft(const TPlayerLeftMessage& message);
std::vector<uint8_t> EncodeRelay(const TRelayMessage& message);
// The same layout as PlayerJoined, under its own kind.
std::vector<uint8_t> EncodeHostCarAdded(const TPlayerJoinedMessage& message);
std::vector<uint8_t> EncodeRoster(const TRosterMessage& message);
std::vector<uint8_t> EncodeRosterAck(const TRosterAckMessage& message);

std::optional<THelloMessage> DecodeHello(const uint8_t* data, std::size_t size);
// Also checks that the ids are valid and distinct, that the host is listed and that the
// receiver's id is not.
std::optional<TWelcomeMessage> DecodeWelcome(const uint8_t* data, std::size_t size);
std::optional<TRefuseMessage> DecodeRefuse(const uint8_t* data, std::size_t size);
std::optional<TMeshHelloMessage> DecodeMeshHello(const uint8_t* data, std::size_t size);
std::optional<TMeshAckMessage> DecodeMeshAck(const uint8_t* data, std::size_t size);
std::optional<TPlayerJoinedMessage> DecodePlayerJoined(const uint8_t* data, std::size_t size);
std::optional<TPlayerLeftMessage> DecodePlayerLeft(const uint8_t* data, std::size_t size);
// The payload must be MinRelayPayloadSize to MaxApplicationMessageSize bytes.
std::optional<TRelayMessage> DecodeRelay(const uint8_t* data, std::size_t size);
std::optional<TPlayerJoinedMessage> DecodeHostCarAdded(const uint8_t* data, std::size_t size);
// Also checks that the ids are valid, distinct and in order, that the host is listed and is no
// host car, and that the next id lies above them all.
std::optional<TRosterMessage> DecodeRoster(const uint8_t* data, std::size_t size);
std::optional<TRosterAckMessage> DecodeRosterAck(const uint8_t* data, std::size_t size);

}  // namespace velmora
