#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// What a player types into the Join form: a host name or address, optionally with ":port"
// (a dedicated host on a port of its own); an IPv6 address takes its port as "[::1]:6400".
struct TJoinAddress {
  std::string Host;
  std::optional<uint16_t> Port;
};

// A text with no port, or a port that is no number from 1 to 65535, is all host: the session
// then says it cannot find that host, rather than joining somewhere the player did not mean.
TJoinAddress ParseJoinAddress(const std::string& AText);

}  // namespace velmora
