#pragma once

#include <cstdint>
#include <memory>
#include <string>

// ENet's own type names are typedefs of these; declaring them keeps <enet/enet.h> out of the
// headers the game includes.
struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace velmora {

// ENet needs one global set-up per process; every user calls this first, any number of times.
void EnsureEnetInitialized();

struct TEnetHostDeleter {
  void operator()(_ENetHost* host) const noexcept;
};
using TEnetHostPtr = std::unique_ptr<_ENetHost, TEnetHostDeleter>;

// Owns a packet until ENet takes it over; see ReleaseIfQueued.
struct TEnetPacketDeleter {
  void operator()(_ENetPacket* packet) const noexcept;
};
using TEnetPacketPtr = std::unique_ptr<_ENetPacket, TEnetPacketDeleter>;

// A reliable packet holding a copy of the bytes; null when ENet cannot allocate one.
TEnetPacketPtr MakeReliablePacket(const uint8_t* data, std::size_t size);

// Gives up ownership once at least one peer queued the packet: ENet frees it after the last
// send. A packet nobody queued stays owned and is freed by the pointer.
void ReleaseIfQueued(TEnetPacketPtr& packet);

// A dead peer must be noticed within a few seconds, not ENet's 5 to 30 s: give up on a peer
// that has not acknowledged anything for 4 to 8 s (longer only on a link that loses packets).
void ShortenPeerTimeouts(_ENetPeer* peer);

// The dotted form of an IPv4 address in network byte order.
std::string IpText(uint32_t ip);

// True for 127.0.0.0/8, given in network byte order.
bool IsLoopbackIp(uint32_t ip);

}  // namespace velmora
