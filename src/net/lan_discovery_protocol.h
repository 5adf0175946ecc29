#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/session_guid.h"

namespace velmora {

// The datagrams a search sends to a session's port and the host's answer. They arrive on the
// host's ENet socket, so each starts with a magic that no ENet datagram of ours can start with.
//
// A query is padded to a fixed size at least as long as any answer, so nobody can use a host to
// send more bytes at a spoofed address than it sent itself.
inline constexpr std::size_t DiscoveryQuerySize = 128;  // bytes
inline constexpr uint8_t DiscoveryProtocolVersion = 1;

struct TDiscoveryQuery {
  TGuid ApplicationId;
  // Answers carry it back, so that a late answer to an earlier search is not taken for one.
  uint32_t Nonce = 0;

  friend bool operator==(const TDiscoveryQuery&, const TDiscoveryQuery&) = default;
};

struct TDiscoveryAnswer {
  TGuid ApplicationId;
  uint32_t Nonce = 0;
  uint32_t PlayerCount = 0;
  std::string SessionName;

  friend bool operator==(const TDiscoveryAnswer&, const TDiscoveryAnswer&) = default;
};

// True when the datagram starts with the query magic, whatever follows: such a datagram is ours
// to answer or to drop, never ENet's.
bool IsDiscoveryQuery(const uint8_t* data, std::size_t size);

std::vector<uint8_t> EncodeDiscoveryQuery(const TDiscoveryQuery& query);
std::optional<TDiscoveryQuery> DecodeDiscoveryQuery(const uint8_t* data, std::size_t size);

// SessionName must be a valid name (see IsValidName).
std::vector<uint8_t> EncodeDiscoveryAnswer(const TDiscoveryAnswer& answer);
std::optional<TDiscoveryAnswer> DecodeDiscoveryAnswer(const uint8_t* data, std::size_t size);

}  // namespace velmora
