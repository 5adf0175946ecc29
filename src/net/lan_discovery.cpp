/*
 * Finds sessions by sending one query datagram and gathering the answers on the same socket until
 * the time is up or, for a single host, until that host has answered. The outer loop waits for the
 * time that remains, and the inner one empties the socket after each wake-up. Failures up to and
 * including the send throw; a later failed wait just ends the search with what was found.
 */
#include "net/lan_discovery.h"

#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "net/lan_discovery_protocol.h"
#include "net/session_enet.h"

namespace velmora {

namespace {

// Answers are under 100 bytes; anything that does not fit is not an answer.
constexpr std::size_t ReceiveBufferSize = 512;  // bytes

// Closes the search socket however the search ends.
class TSearchSocket {
public:
  TSearchSocket() : FSocket(enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM)) {}
  ~TSearchSocket() {
    if (FSocket != ENET_SOCKET_NULL) {
      enet_socket_destroy(FSocket);
    }
  }
  // A copy would destroy the same socket a second time.
  TSearchSocket(const TSearchSocket&) = delete;
  TSearchSocket& operator=(const TSearchSocket&) = delete;

  ENetSocket Get() const { return FSocket; }

private:
  ENetSocket FSocket;
};

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("Cannot search for sessions: " + what + ": " + std::strerror(errno));
}

}  // namespace

std::vector<TSessionInfo> SearchLanSessions(const TDiscoveryTarget& target,
                                            const TGuid& applicationId, const uint32_t timeoutMs,
                                            const IClock& clock) {
  EnsureEnetInitialized();
  const TSearchSocket socket;
  if (socket.Get() == ENET_SOCKET_NULL) {
    Fail("no socket");
  }
  ENetAddress local{};
  local.host = ENET_HOST_ANY;
  local.port = ENET_PORT_ANY;
  // Non-blocking lets the drain loop below stop when nothing is left instead of hanging past the
  // timeout; broadcast must be allowed before sending to such an address.
  if (enet_socket_set_option(socket.Get(), ENET_SOCKOPT_NONBLOCK, 1) != 0 ||
      enet_socket_set_option(socket.Get(), ENET_SOCKOPT_BROADCAST, 1) != 0 ||
      enet_socket_bind(socket.Get(), &local) != 0) {
    Fail("socket set-up failed");
  }

  std::random_device entropy;
  // The random nonce ties answers to this search, so a late answer to an earlier one is dropped.
  const TDiscoveryQuery query{applicationId, entropy()};
  std::vector<uint8_t> datagram = EncodeDiscoveryQuery(query);
  ENetAddress to{};
  to.host = target.Ip;
  to.port = target.Port;
  ENetBuffer buffer{};
  buffer.data = datagram.data();
  buffer.dataLength = datagram.size();
  if (enet_socket_send(socket.Get(), &to, &buffer, 1) < 0) {
    Fail("sending to " + IpText(target.Ip) + ":" + std::to_string(target.Port) + " failed");
  }

  std::vector<TSessionInfo> sessions;
  const uint32_t start = clock.TickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const uint32_t elapsed = clock.TickCount() - start;
    if (elapsed >= timeoutMs) {
      break;
    }
    // Set anew each round, because the wait overwrites it with what happened.
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    if (enet_socket_wait(socket.Get(), &condition, timeoutMs - elapsed) != 0) {
      break;
    }
    // Nothing arrived, as after a timeout; the check at the top of the loop decides whether to go
    // on.
    if ((condition & ENET_SOCKET_WAIT_RECEIVE) == 0) {
      continue;
    }
    // Drain everything that is there: one broadcast may bring several answers at once.
    for (;;) {
      std::array<uint8_t, ReceiveBufferSize> received{};
      ENetBuffer into{};
      into.data = received.data();
      into.dataLength = received.size();
      ENetAddress from{};
      const int length = enet_socket_receive(socket.Get(), &from, &into, 1);
      if (length <= 0) {
        break;
      }
      const auto answer =
          DecodeDiscoveryAnswer(received.data(), static_cast<std::size_t>(length));
      if (!answer || answer->ApplicationId != applicationId || answer->Nonce != query.Nonce) {
        continue;
      }
      const std::string address = IpText(from.host);
      // Address and port together mark a session, so two on one machine are both listed.
      const bool known = std::any_of(sessions.begin(), sessions.end(), [&](const TSessionInfo& s) {
        return s.HostAddress == address && s.Port == from.port;
      });
      if (!known) {
        sessions.push_back(TSessionInfo{answer->SessionName, address, from.port, answer->PlayerCount});
      }
      // Only the host asked ends the wait early; a matching answer from elsewhere is listed and
      // the search goes on.
      if (!target.Broadcast && from.host == target.Ip && from.port == target.Port) {
        return sessions;
      }
    }
  }
  return sessions;
}

}  // namespace velmora
