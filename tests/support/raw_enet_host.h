#pragma once
// An ENet endpoint of a test's own, speaking the session's protocol by hand: a hostile peer or
// a fake host against real session processes on 127.0.0.1. Sends reliable packets, services
// for a while or until a wanted event, and frees every received packet after its handler.
#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "net/session_enet.h"

namespace velmora::tests {

class TRawEnetHost {
 public:
  using TClock = std::chrono::steady_clock;

  // Takes the host; null (ENet refused it) fails every call but the destructor.
  explicit TRawEnetHost(ENetHost* host) : FHost(host) {}

  ENetHost* Host() const { return FHost.get(); }
  void Close() { FHost.reset(); }

  void Send(ENetPeer* peer, const std::vector<uint8_t>& bytes) {
    TEnetPacketPtr packet = MakeReliablePacket(bytes.data(), bytes.size());
    enet_peer_send(peer, 0, packet.get());
    ReleaseIfQueued(packet);
  }

  // Services for `ms` milliseconds, handing every event to the callback.
  void Pump(const int ms, const std::function<void(const ENetEvent&)>& onEvent = {}) {
    const auto end = TClock::now() + std::chrono::milliseconds(ms);
    do {
      ENetEvent event{};
      while (enet_host_service(FHost.get(), &event, 1) > 0) {
        if (onEvent) onEvent(event);
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
    } while (TClock::now() < end);
  }

  // Services until the callback says the wanted event came, or the time is up.
  bool Await(const std::function<bool(const ENetEvent&)>& wanted, const int timeoutMs = 5000) {
    bool seen = false;
    const auto end = TClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!seen && TClock::now() < end) {
      Pump(5, [&](const ENetEvent& e) { seen = seen || wanted(e); });
    }
    return seen;
  }

 private:
  TEnetHostPtr FHost;
};

}  // namespace velmora::tests
