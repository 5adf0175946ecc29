#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// One session a search found: what the lobby lists and where to join it.
struct TSessionInfo {
  std::string Name;
  std::string HostAddress;  // dotted IPv4 address the answer came from
  uint16_t Port = 0;
  uint32_t PlayerCount = 0;  // players in the session when it answered, the host included
};

}  // namespace velmora
