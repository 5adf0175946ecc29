#include "net/session_enet.h"

#include <enet/enet.h>

#include <array>
#include <stdexcept>

namespace velmora {

namespace {

// ENet's own limits notice a dead peer only after 5 to 30 s. These notice it after 4 to 8 s,
// yet a lossy LAN link (one packet in ten lost) keeps its peers: at 1 to 3 s such links were
// dropped within a minute and the session split.
constexpr enet_uint32 PingInterval = 500;          // ms
constexpr enet_uint32 TimeoutLimit = 32;           // unacknowledged round trips
constexpr enet_uint32 TimeoutMinimum = 4000;       // ms
constexpr enet_uint32 TimeoutMaximum = 8000;       // ms

}  // namespace

void EnsureEnetInitialized() {
  // ENet keeps no state that would need enet_deinitialize before the process ends.
  static const bool initialized = enet_initialize() == 0;
  if (!initialized) {
    throw std::runtime_error("Cannot start the network library");
  }
}

void TEnetHostDeleter::operator()(_ENetHost* host) const noexcept { enet_host_destroy(host); }

void TEnetPacketDeleter::operator()(_ENetPacket* packet) const noexcept {
  enet_packet_destroy(packet);
}

TEnetPacketPtr MakeReliablePacket(const uint8_t* data, const std::size_t size) {
  return TEnetPacketPtr(enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE));
}

void ReleaseIfQueued(TEnetPacketPtr& packet) {
  if (packet && packet->referenceCount > 0) {
    static_cast<void>(packet.release());
  }
}

void ShortenPeerTimeouts(_ENetPeer* peer) {
  enet_peer_timeout(peer, TimeoutLimit, TimeoutMinimum, TimeoutMaximum);
  enet_peer_ping_interval(peer, PingInterval);
}

std::string IpText(const uint32_t ip) {
  ENetAddress address{};
  address.host = ip;
  std::array<char, 64> text{};
  if (enet_address_get_host_ip(&address, text.data(), text.size()) != 0) {
    return "?";
  }
  return text.data();
}

bool IsLoopbackIp(const uint32_t ip) {
  // The first byte in memory is the first byte of the dotted form.
  return reinterpret_cast<const uint8_t*>(&ip)[0] == 127;
}

}  // namespace velmora
