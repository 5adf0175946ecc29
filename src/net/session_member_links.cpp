// Links of our own to the other members, and what the host passes on for those without one.

#include "net/session.h"

#include <enet/enet.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "common/content_hash.h"
#include "net/session_limits.h"
#include "net/session_protocol.h"

namespace velmora {

using namespace session_detail;

namespace {

// ENet lets go of a relayed packet once the target acknowledged it: the backlog shrinks then.
void ReleaseRelayedPacket(ENetPacket* packet) {
  // The heap-held shared_ptr that PassOnRelay attached; through it the counter outlives its
  // FRelayBacklogs entry if that goes before the packet does.
  auto* backlog = static_cast<std::shared_ptr<std::size_t>*>(packet->userData);
  if (backlog != nullptr) {
    **backlog -= std::min(**backlog, packet->dataLength);
    // Gives up only this packet's share of the counter; the backlog entry and other queued packets
    // may still hold theirs.
    delete backlog;
    packet->userData = nullptr;
  }
}

}  // namespace

// Opens the connection only. HandleConnect later finds the player through link.Peer and shows the
// token, so link must be the entry in FLinks itself, not a copy.
void TSession::StartLinkAttempt(const TPlayerId id, TMemberLink& link) {
  ENetAddress address{};
  address.host = link.Ip;
  address.port = link.Port;
  // Marked before the connect, so that on failure Down has the last word on the link's state.
  link.RetryStarted();
  link.Peer = enet_host_connect(FHost.get(), &address, ChannelCount, 0);
  if (link.Peer == nullptr) {
    // No slot for it now; the next attempt may find one. Until then it goes through the host.
    link.Down(FClock.TickCount());
    return;
  }
  ShortenPeerTimeouts(link.Peer);
  (void)id;
}

// The accepting end of a link. A stranger that proves itself moves from FStrangers to its entry in
// FLinks; a malformed or early hello leaves it a stranger, to run out of time in ExpireStrangers.
// FLocalId is 0 until the welcome came.
void TSession::HandleMeshHello(TStranger& stranger, const uint8_t* data, const std::size_t size) {
  const auto hello = DecodeMeshHello(data, size);
  if (!hello || FLocalId == 0) {
    return;
  }
  // Copied out because DropStranger erases the element that stranger refers to.
  ENetPeer* peer = stranger.Peer;
  const TSessionPlayer* listed = FRoster.Find(hello->Id);
  TMemberLink* link = FindLink(hello->Id);
  // Only a player the host announced to us, showing the token the host told us to expect, on
  // a link that is not up already: knowing the session and a name proves nothing.
  const bool proved = hello->Version == SessionProtocolVersion && hello->SessionId == FSessionId &&
                      listed != nullptr && !listed->HostDriven && listed->Id != FLocalId &&
                      listed->Id != FHostId && listed->Name == hello->Name && link != nullptr &&
                      !link->Opener() && link->HasToken && link->Peer == nullptr &&
                      SecretsEqual(std::string_view(reinterpret_cast<const char*>(link->Token.data()),
                                                    link->Token.size()),
                                   std::string_view(reinterpret_cast<const char*>(hello->Token.data()),
                                                    hello->Token.size()));
  if (!proved) {
    Log("closed a link from " + IpText(peer->address.host) + ":" +
        std::to_string(peer->address.port) + " claiming to be player " +
        std::to_string(hello->Id) + ": " +
        (listed == nullptr ? "no such player announced" : "it could not prove it"));
    enet_peer_disconnect_later(peer, 0);
    DropStranger(peer);
    return;
  }
  DropStranger(peer);
  // Peer must be set before LinkUp, which sends the held messages over it. The ack is sent before
  // them too, so on the one ordered channel it reaches the opener first.
  link->Peer = peer;
  SendTo(peer, EncodeMeshAck(TMeshAckMessage{FLocalId}));
  LinkUp(hello->Id);
}

// The opener's end: only now does it use the link directly. The ack must name the player this
// connection belongs to; one from player 3's link that says 5 is ignored.
void TSession::HandleMeshAck(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto ack = DecodeMeshAck(data, size);
  if (!ack || ack->Id != sender) {
    return;
  }
  LinkUp(sender);
}

// The id in a relay changes meaning on the way: towards the host it names the target, from the
// host the sender. Player 2 sends {3, payload}, and the host hands player 3 {2, payload}.
void TSession::HandleRelay(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto relay = DecodeRelay(data, size);
  if (!relay) {
    return;
  }
  if (FSuccession.Hosting()) {
    if (relay->Id == FLocalId) {
      Deliver(sender, relay->Payload.data(), relay->Payload.size());
      return;
    }
    if (relay->Id != sender) {
      PassOnRelay(sender, relay->Id, relay->Payload);
    }
    return;
  }
  // Passed on by the host, who vouches for the sender.
  const TSessionPlayer* from = FRoster.Find(relay->Id);
  // Only the host may speak for others, and only for a listed player that is neither a host-driven
  // car nor ourselves.
  if (sender != FHostId || from == nullptr || from->HostDriven || from->Id == FLocalId) {
    return;
  }
  Deliver(relay->Id, relay->Payload.data(), relay->Payload.size());
}

// Queues one payload for a member and counts its bytes until ENet frees the packet. All senders to
// that member share the one count.
void TSession::PassOnRelay(const TPlayerId from, const TPlayerId to,
                           const std::vector<uint8_t>& payload) {
  const TMemberLink* target = FindLink(to);
  if (target == nullptr || target->Peer == nullptr) {
    return;
  }
  // Looked up after the target check, since the index creates a missing entry and an unknown id
  // should not leave one.
  TRelayBacklog& backlog = FRelayBacklogs[to];
  // The sender is named as its link says, whatever it wrote.
  const std::vector<uint8_t> bytes = EncodeRelay(TRelayMessage{from, payload});
  // With 262000 bytes waiting, a packet of 144 just fits the 262144 allowed and one of 145 is
  // dropped.
  if (*backlog.Bytes + bytes.size() > MaxRelayBacklog) {
    // Logged once per spell of dropping, not per message; the first relay that fits again ends the
    // spell below.
    if (!backlog.Dropping) {
      Log("player " + std::to_string(to) + " reads too slowly: " +
          std::to_string(*backlog.Bytes / 1024) + " KB relayed to it wait; dropping what others "
          "send it through us until it catches up");
      backlog.Dropping = true;
    }
    ++backlog.Dropped;
    return;
  }
  if (backlog.Dropping) {
    Log("player " + std::to_string(to) + " caught up; " + std::to_string(backlog.Dropped) +
        " relayed messages to it were dropped");
    backlog.Dropping = false;
    backlog.Dropped = 0;
  }
  TEnetPacketPtr packet = MakeReliablePacket(bytes.data(), bytes.size());
  if (!packet) {
    return;
  }
  // Counter, callback and byte count are all in place before the send, because a failed send frees
  // the packet and the callback then subtracts what was added.
  packet->userData = new std::shared_ptr<std::size_t>(backlog.Bytes);
  packet->freeCallback = &ReleaseRelayedPacket;
  *backlog.Bytes += packet->dataLength;
  if (enet_peer_send(target->Peer, Channel, packet.get()) != 0) {
    return;  // the pointer frees it, and the callback takes its bytes off
  }
  ReleaseIfQueued(packet);
}

// Queues one packet for several peers, which ENet counts references to, so the data is not copied
// per member. Members whose link is Pending or Relayed get nothing from here.
void TSession::SendToMembers(const std::vector<uint8_t>& data, const TPlayerId except) {
  TEnetPacketPtr packet = MakeReliablePacket(data.data(), data.size());
  if (!packet) {
    return;
  }
  for (const auto& [id, link] : FLinks) {
    if (link.Peer != nullptr && link.Path() == TLinkPath::Direct && id != except) {
      enet_peer_send(link.Peer, Channel, packet.get());
    }
  }
  // Only after the loop, which needs the packet for each send.
  ReleaseIfQueued(packet);
}

// Picks the route by the state of the link. A message for an id without a link is dropped
// silently.
void TSession::SendToPlayer(const TPlayerId id, const uint8_t* bytes, const std::size_t size) {
  TMemberLink* link = FindLink(id);
  if (link == nullptr) {
    return;
  }
  switch (link->Path()) {
    case TLinkPath::Direct:
      if (link->Peer != nullptr) {
        std::vector<uint8_t> packet{static_cast<uint8_t>(TSessionMessageKind::Application)};
        packet.insert(packet.end(), bytes, bytes + size);
        SendTo(link->Peer, packet);
      }
      return;
    case TLinkPath::Relayed:
      SendRelayed(id, bytes, size);
      return;
    case TLinkPath::Pending:
      if (FSuccession.Hosting()) {
        // Every member linked to us; one that is not has no way to hear us at all.
        return;
      }
      // Too much is held already. The path changes first, then the held messages go to the host,
      // then this one, so the member still gets them in order.
      if (!link->Hold(bytes, size)) {
        link->GiveUpWaiting(FClock.TickCount());
        RelayFromNowOn(id);
        SendRelayed(id, bytes, size);
      }
      return;
  }
}

// Up comes before the flush: SendToPlayer reads the path again, and a link still Pending would
// only hold the messages once more.
void TSession::LinkUp(const TPlayerId id) {
  TMemberLink* link = FindLink(id);
  if (link == nullptr) {
    return;
  }
  link->Up();
  for (const std::vector<uint8_t>& message : link->TakeHeld()) {
    SendToPlayer(id, message.data(), message.size());
  }
}

// Only flushes; it does not change the path, so callers call GiveUpWaiting first.
void TSession::RelayFromNowOn(const TPlayerId id) {
  TMemberLink* link = FindLink(id);
  if (link == nullptr) {
    return;
  }
  for (const std::vector<uint8_t>& message : link->TakeHeld()) {
    SendRelayed(id, message.data(), message.size());
  }
}

void TSession::ServiceLinks() {
  if (FSuccession.Hosting()) {
    return;
  }
  const uint32_t now = FClock.TickCount();
  // Nothing called in this loop may add or erase entries of FLinks while it runs.
  for (auto& [id, link] : FLinks) {
    if (id == FHostId) {
      continue;
    }
    if (link.WaitOver(now)) {
      link.GiveUpWaiting(now);
      RelayFromNowOn(id);
    }
    // Relaying does not end the attempts: a link that gave up waiting can be retried in the same
    // pass and turn Direct later.
    if (link.RetryDue(now)) {
      StartLinkAttempt(id, link);
    }
  }
}

// Without a connection to the host the message is lost; nothing is held here for a later host.
void TSession::SendRelayed(const TPlayerId toId, const uint8_t* bytes, const std::size_t size) {
  const TMemberLink* host = FindLink(FHostId);
  if (host == nullptr || host->Peer == nullptr) {
    return;
  }
  SendTo(host->Peer, EncodeRelay(TRelayMessage{toId, std::vector<uint8_t>(bytes, bytes + size)}));
}

TMemberLink* TSession::FindLink(const TPlayerId id) {
  const auto it = FLinks.find(id);
  return it == FLinks.end() ? nullptr : &it->second;
}

// 0 can mean nobody because valid ids start at 1. The peer must not be null, or it would match a
// link that has no connection.
TPlayerId TSession::FindPlayerByPeer(const _ENetPeer* peer) const {
  for (const auto& [id, link] : FLinks) {
    if (link.Peer == peer) {
      return id;
    }
  }
  return 0;
}

}  // namespace velmora
