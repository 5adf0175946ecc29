#pragma once

#include <cstdint>
#include <vector>

#include "common/clock.h"
#include "net/session_guid.h"
#include "net/session_info.h"

namespace velmora {

// Where a search goes: a broadcast address (every host on that network may answer, so the whole
// wait is used) or one host asked directly (the wait ends with its answer).
struct TDiscoveryTarget {
  uint32_t Ip = 0;  // network byte order
  uint16_t Port = 0;
  bool Broadcast = false;
};

// Sends one query for sessions of the application and collects the answers for at most
// timeoutMs milliseconds, measured on the clock. Each session is listed once even when its
// answer arrives twice. Throws std::runtime_error when the query cannot be sent at all.
std::vector<TSessionInfo> SearchLanSessions(const TDiscoveryTarget& target,
                                            const TGuid& applicationId, uint32_t timeoutMs,
                                            const IClock& clock);

}  // namespace velmora
