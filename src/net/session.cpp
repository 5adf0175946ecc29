// Opening, sending and servicing a session; the other session_*.cpp files hold its joining,
// its member links and its succession.

#include "net/session.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "common/content_hash.h"
#include "net/lan_discovery.h"
#include "net/lan_discovery_protocol.h"
#include "net/session_limits.h"
#include "net/session_protocol.h"

namespace velmora {

using namespace session_detail;

namespace {

// The session being serviced on this thread, for ENet's datagram intercept, which gets only
// the ENet host.
thread_local TSession* ServicingSession = nullptr;

// Marks a session as the one being serviced for as long as the scope lives. It puts back the
// previous value rather than null, so if a handler of one session services another on the same
// thread, the outer one is found again afterwards.
class TServicingScope {
public:
  explicit TServicingScope(TSession* session) : FPrevious(ServicingSession) {
    ServicingSession = session;
  }
  ~TServicingScope() { ServicingSession = FPrevious; }
  TServicingScope(const TServicingScope&) = delete;
  TServicingScope& operator=(const TServicingScope&) = delete;

private:
  TSession* FPrevious;
};

}  // namespace

TSession::TSession(const IClock& clock) : FClock(clock) {}

// Calls Shutdown rather than Close, so the others still get their goodbye but OnClose is not
// raised on an owner that may be half destroyed itself.
TSession::~TSession() {
  if (FHost) {
    FOpen = false;
    Shutdown();
  }
}

std::vector<std::string> TSession::Providers() const { return {ProviderName}; }

// Copies the host name and port out of the settings. FindSessions and Open work from these copies
// and refuse to run until a provider was selected.
void TSession::SelectProvider(const std::string& name) {
  if (name != ProviderName) {
    throw std::runtime_error("Unknown network service provider \"" + name + "\"");
  }
  if (!TcpIpEnabled) {
    throw std::runtime_error("TCP/IP networking is disabled in the settings");
  }
  FHostName = TcpIpHostName;
  // 0 means no port was set. Passed on as it is, it would make ENet bind to whatever port the
  // system picks, where guests could not find the host.
  FPort = TcpIpPort == 0 ? DefaultPort : TcpIpPort;
  FProviderSelected = true;
}

TGuid TSession::RequireApplicationId() const {
  const auto id = ParseGuid(ApplicationId);
  if (!id) {
    throw std::runtime_error("Invalid application id \"" + ApplicationId + "\"");
  }
  return *id;
}

// Throws before anything of a new session exists, so a refused start leaves nothing to undo.
void TSession::RequireReadyToStart(const std::string& sessionName,
                                   const std::string& playerName) const {
  if (!FProviderSelected) {
    throw std::runtime_error("No network service provider is selected");
  }
  // Tests FHost, not FOpen: the network host also exists while a join is under way and while
  // Shutdown is still saying goodbye.
  if (FHost) {
    throw std::runtime_error("The session is already open");
  }
  if (!IsValidName(sessionName)) {
    throw std::runtime_error("Invalid session name \"" + sessionName + "\": 1 to " +
                             std::to_string(MaxNameSize) + " bytes without control characters");
  }
  if (!IsValidName(playerName)) {
    throw std::runtime_error("Invalid player name \"" + playerName + "\": 1 to " +
                             std::to_string(MaxNameSize) + " bytes without control characters");
  }
}

// With no host name set the search is a broadcast on the local network; otherwise only the named
// host is asked. The result is also kept in FFound.
std::vector<TSessionInfo> TSession::FindSessions(const uint32_t timeoutMs) {
  if (!FProviderSelected) {
    throw std::runtime_error("No network service provider is selected");
  }
  const TGuid applicationId = RequireApplicationId();
  EnsureEnetInitialized();
  ENetAddress address{};
  TDiscoveryTarget target;
  if (FHostName.empty()) {
    if (enet_address_set_host_ip(&address, BroadcastAddress.c_str()) != 0) {
      throw std::runtime_error("Invalid broadcast address \"" + BroadcastAddress + "\"");
    }
    target.Broadcast = true;
  } else if (enet_address_set_host(&address, FHostName.c_str()) != 0) {
    throw std::runtime_error("Cannot find the host \"" + FHostName + "\"");
  }
  // Only the IP comes from the ENet address; its port was never filled in, so FPort supplies that.
  target.Ip = address.host;
  target.Port = FPort;
  FFound = SearchLanSessions(target, applicationId, timeoutMs, FClock);
  return FFound;
}

// Binds the port and sets up ENet. FHost is assigned last, so when this throws no host is left
// behind.
void TSession::CreateHost(const uint16_t port, const bool anyPortWhenTaken) {
  EnsureEnetInitialized();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  ENetHost* host = enet_host_create(&address, PeerSlots, ChannelCount, 0, 0);
  // Read straight after the call, before another library call can overwrite it; the retry below
  // does the same for its own failure.
  int error = errno;
  if (host == nullptr && anyPortWhenTaken) {
    // Another peer on this machine has the port; we are reached at whatever port we get, since
    // the others learn it from our connection.
    address.port = ENET_PORT_ANY;
    host = enet_host_create(&address, PeerSlots, ChannelCount, 0, 0);
    error = errno;
  }
  if (host == nullptr) {
    const std::string what = anyPortWhenTaken ? "Cannot open a network port to join the session"
                                              : "Cannot host the session on port " +
                                                    std::to_string(port);
    throw std::runtime_error(what + ": " + std::strerror(error));
  }
  // ENet would otherwise let a peer make us assemble packets of up to 32 MB.
  host->maximumPacketSize = MaxPacketSize;
  host->maximumWaitingData = MaxWaitingData;
  // ENet calls this for each datagram before parsing it, which lets discovery queries be answered
  // on the game's own port.
  host->intercept = &TSession::InterceptDatagram;
  FHost.reset(host);
}

// Whatever can fail on bad settings or a taken port comes first; the session id, roster and links
// are touched only once the network host exists.
void TSession::Open(const std::string& sessionName, const std::string& playerName) {
  RequireReadyToStart(sessionName, playerName);
  FApplicationId = RequireApplicationId();
  // No fallback to another port here: guests look for the host on the agreed port, so a taken one
  // has to be an error.
  CreateHost(FPort, false);
  FSessionId = RandomGuid();
  FSessionName = sessionName;
  FLocalName = playerName;
  // The host starts as player 1, because 0 stands for "no player" in lookups such as
  // FindPlayerByPeer.
  FLocalId = 1;
  FRoster.StartHosting(FLocalId, playerName);
  FHostId = FLocalId;
  FSuccession.Reset(true);
  FLinks.clear();
  FRelayBacklogs.clear();
  // Set before OnAddPlayer is raised, so the handler can already send.
  FOpen = true;
  if (OnAddPlayer) {
    OnAddPlayer(FLocalId, playerName);
  }
}

// Does nothing when no network host exists, so a second call, even from a handler, is harmless.
// OnClose is raised only if the session had really opened, not for a join that was given up, and
// only after Shutdown, when a handler finds everything cleared.
void TSession::Close() {
  if (!FHost) {
    return;
  }
  const bool wasOpen = FOpen;
  FOpen = false;
  Shutdown();
  if (wasOpen && OnClose) {
    OnClose();
  }
}

// Needs a live FHost, and callers clear FOpen first so that Send refuses new messages meanwhile.
// It can block for about CloseLinger while peers acknowledge the goodbye.
void TSession::Shutdown() {
  ENetHost* host = FHost.get();
  // Say goodbye, so the others see us leave at once instead of after their timeout; packets
  // still queued go out first.
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state == ENET_PEER_STATE_CONNECTED) {
      enet_peer_disconnect_later(peer, 0);
    } else if (peer->state != ENET_PEER_STATE_DISCONNECTED) {
      // A peer still connecting or already disconnecting has no queued messages worth waiting for,
      // so it is dropped without notice.
      enet_peer_reset(peer);
    }
  }
  // A zombie peer has finished disconnecting and only waits for ENet to report it, so it does not
  // keep the loop going.
  const auto busy = [host] {
    return std::any_of(host->peers, host->peers + host->peerCount, [](const ENetPeer& peer) {
      return peer.state != ENET_PEER_STATE_DISCONNECTED && peer.state != ENET_PEER_STATE_ZOMBIE;
    });
  };
  const uint32_t start = FClock.TickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32 ms.
  while (busy() && FClock.TickCount() - start < CloseLinger) {
    ENetEvent event{};
    if (enet_host_service(host, &event, PollStep) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
      // ENet hands over ownership of a received packet, so it must be freed even though nothing is
      // delivered any more.
      enet_packet_destroy(event.packet);
    }
  }
  // Whoever has not acknowledged by now still gets an immediate goodbye, so it does not wait
  // for its keep-alive timeout to notice we are gone.
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
  }
  enet_host_flush(host);
  // The peers live inside the ENet host, so every peer pointer is dead from here on; the links and
  // strangers that refer to them are cleared right after.
  FHost.reset();
  FRoster.Clear();
  FLinks.clear();
  FRelayBacklogs.clear();
  FStrangers.clear();
  FHeld.clear();
  FHeldSize = 0;
  // The host flag outlives the session, as the local id does.
  FSuccession.Reset(FSuccession.Hosting());
  FJoinHostPeer = nullptr;
  FJoinStage = TJoinStage::Idle;
}

// True means the message was accepted, not that it arrived: an id nobody has also gives true. A
// message to the own id goes straight to OnMessage before this returns, while AllPlayers leaves
// the sender out. Entries the host drives are skipped, since no peer stands behind them.
bool TSession::Send(const TPlayerId toId, const void* data, const std::size_t size) {
  if (!FOpen || data == nullptr || size < MinMessageSize || size > MaxMessageSize) {
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (toId == FLocalId) {
    if (OnMessage) {
      OnMessage(FLocalId, bytes, size);
    }
    return true;
  }
  // One packet for every direct link, made once.
  TEnetPacketPtr packet(enet_packet_create(nullptr, size + 1, ENET_PACKET_FLAG_RELIABLE));
  if (!packet) {
    return true;
  }
  // The first byte carries the kind, so a 10-byte message travels as 11 bytes; HandleApplication
  // takes the byte off again.
  packet->data[0] = static_cast<uint8_t>(TSessionMessageKind::Application);
  std::memcpy(packet->data + 1, bytes, size);
  for (const TSessionPlayer& player : FRoster.Entries()) {
    if (player.Id == FLocalId || player.HostDriven || (toId != AllPlayers && player.Id != toId)) {
      continue;
    }
    TMemberLink* link = FindLink(player.Id);
    // Direct links share the one packet, which ENet reference-counts. Members without a working
    // direct link go through SendToPlayer with the bare bytes, without the kind byte.
    if (link != nullptr && link->Path() == TLinkPath::Direct && link->Peer != nullptr) {
      enet_peer_send(link->Peer, Channel, packet.get());
    } else {
      SendToPlayer(player.Id, bytes, size);
    }
  }
  // Once a link has queued the packet, ENet frees it after the last use, so our pointer must let
  // go. If no link took it, the pointer still owns it and frees it.
  ReleaseIfQueued(packet);
  return true;
}

// One pass of the session, to be called regularly. Any step can run handlers that close the
// session, which destroys FHost, so it is checked again before the next step uses it.
void TSession::Service() {
  if (!FHost || Joining()) {
    return;
  }
  // Messages held back during the join go out before new ones are read, which keeps the order of
  // arrival.
  DeliverHeldMessages();
  if (!FHost) {
    return;
  }
  PumpEvents(0);
  if (!FHost) {
    return;
  }
  // Runs after the pump, so a host whose packets were only waiting in the socket is not taken for
  // silent.
  PerformSuccession(FSuccession.Tick(FHostId, HostHeardLately(), FClock.TickCount()));
  if (!FHost) {
    return;
  }
  // PumpEvents already deals with a cut-off it meets; this catches one that shows only after the
  // succession step.
  if (FSuccession.CutOff()) {
    LoseSession();
    return;
  }
  ExpireStrangers();
  ServiceLinks();
}

std::vector<TSessionPlayer> TSession::Players() const { return FRoster.Entries(); }

bool TSession::IsHostDriven(const TPlayerId id) const {
  const TSessionPlayer* entry = FRoster.Find(id);
  return entry != nullptr && entry->HostDriven;
}

bool TSession::HasDirectLink(const TPlayerId id) const {
  const auto it = FLinks.find(id);
  return it != FLinks.end() && it->second.Path() == TLinkPath::Direct && it->second.Peer != nullptr;
}

std::size_t TSession::RelayBacklog(const TPlayerId id) const {
  const auto it = FRelayBacklogs.find(id);
  return it == FRelayBacklogs.end() ? 0 : *it->second.Bytes;
}

// Only the host of an open session may add a car. Returns 0 when it may not, when the name is
// invalid, when MaxSessionPlayers host cars exist already or when no id can be issued.
TPlayerId TSession::AddHostCar(const std::string& name) {
  if (!FOpen || !FSuccession.Hosting() || !IsValidName(name) || FRoster.HostCarCount() >= MaxSessionPlayers) {
    return 0;
  }
  const TPlayerId id = FRoster.IssueId();
  if (id == 0) {
    return 0;
  }
  // The announcement is queued before the car is listed here, so anything sent about the car once
  // it is listed follows behind it.
  SendToMembers(EncodeHostCarAdded(TPlayerJoinedMessage{id, name, {}}), AllPlayers);
  AddListed(TSessionPlayer{id, name, true});
  return id;
}

bool TSession::RemoveHostCar(const TPlayerId id) {
  // The IsHostDriven test keeps this from removing a real player by id.
  if (!FOpen || !FSuccession.Hosting() || !IsHostDriven(id)) {
    return false;
  }
  DropPlayer(id, false);
  return true;
}

std::string TSession::PlayerName(const TPlayerId id) const {
  const TSessionPlayer* entry = FRoster.Find(id);
  return entry == nullptr ? std::string() : entry->Name;
}

// Asks the socket, because the port can differ from FPort when CreateHost had to take any free
// one. 0 means there is no network host or the query failed.
uint16_t TSession::LocalPort() const {
  ENetAddress address{};
  if (!FHost || enet_socket_get_address(FHost->socket, &address) != 0) {
    return 0;
  }
  return address.port;
}

// Lines beyond the rate limit are dropped but counted. After 5 dropped lines, the next one
// admitted ends in "(5 earlier lines left out)".
void TSession::Log(const std::string& line) {
  if (!FLogLimit.Admit(FClock.TickCount())) {
    return;
  }
  std::string text = line;
  if (const std::size_t leftOut = FLogLimit.TakeLeftOut(); leftOut > 0) {
    text += " (" + std::to_string(leftOut) + " earlier lines left out)";
  }
  if (OnLog) {
    OnLog(text);
  } else {
    std::fprintf(stderr, "velmora session: %s\n", text.c_str());
  }
}

// Returning 0 passes the datagram on to ENet, 1 swallows it. A query that arrives outside
// PumpEvents, for instance during Shutdown, finds no matching session and is swallowed unanswered.
int TSession::InterceptDatagram(_ENetHost* host, _ENetEvent* /*event*/) {
  if (!IsDiscoveryQuery(host->receivedData, host->receivedDataLength)) {
    return 0;
  }
  TSession* session = ServicingSession;
  if (session != nullptr && session->FHost.get() == host) {
    session->AnswerDiscovery(host->receivedAddress, host->receivedData, host->receivedDataLength);
  }
  // Ours either way: ENet has no business with a datagram that starts with our magic.
  return 1;
}

// Only the hosting peer answers, so a session with several members is not listed once for each.
// The nonce goes back unchanged, which lets the searcher match the answer to its query.
void TSession::AnswerDiscovery(const _ENetAddress& from, const uint8_t* data,
                               const std::size_t size) {
  if (!FOpen || !FSuccession.Hosting()) {
    return;
  }
  const auto query = DecodeDiscoveryQuery(data, size);
  if (!query || query->ApplicationId != FApplicationId) {
    return;
  }
  std::vector<uint8_t> answer = EncodeDiscoveryAnswer(TDiscoveryAnswer{
      FApplicationId, query->Nonce, static_cast<uint32_t>(FRoster.Size()), FSessionName});
  ENetBuffer buffer{};
  buffer.data = answer.data();
  buffer.dataLength = answer.size();
  // A lost answer is like no answer: the searcher simply does not list us.
  enet_socket_send(FHost->socket, &from, &buffer, 1);
}

// Handles network events until none are left or the limit on count or time is reached. Only the
// first call waits, for up to waitMs.
void TSession::PumpEvents(const uint32_t waitMs) {
  const TServicingScope scope(this);
  ENetEvent event{};
  int result = enet_host_service(FHost.get(), &event, waitMs);
  // Taken after the wait, so idle waiting does not use up MaxServiceTime.
  const uint32_t start = FClock.TickCount();
  for (std::size_t handled = 0; result > 0; ++handled) {
    HandleEvent(event);
    // Checked after every event, however long its handler took: one that overran ends this
    // pass, and what is left waits for the next.
    if (!FHost || FSuccession.CutOff() || handled + 1 >= MaxEventsPerService ||
        FClock.TickCount() - start >= MaxServiceTime) {
      break;
    }
    // Only what is queued already: receiving more would take time we may not have.
    result = enet_host_check_events(FHost.get(), &event);
    // The queue is empty but time remains, so look at the socket once more without waiting.
    if (result == 0 && FClock.TickCount() - start < MaxServiceTime) {
      result = enet_host_service(FHost.get(), &event, 0);
    }
  }
  // A negative result is a network failure. A pass that stopped at its limits leaves the result
  // positive and is not mistaken for one.
  if (FHost && (result < 0 || FSuccession.CutOff())) {
    LoseSession();
  }
}

// A failure during a join ends as a failed join. Otherwise listeners hear OnSessionLost first and
// OnClose after it, so they can tell a loss from an ordinary close.
void TSession::LoseSession() {
  if (FSuccession.CutOff()) {
    Log(std::string(FSuccession.CutOffReason()) + "; leaving the session");
  }
  if (Joining()) {
    FailJoin("the network failed");
    return;
  }
  if (OnSessionLost) {
    try {
      OnSessionLost();
    } catch (...) {
      // Close must follow even when the handler throws.
      Close();
      throw;
    }
  }
  Close();
}

void TSession::HandleEvent(_ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      HandleConnect(event.peer);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      HandleDisconnect(event.peer, event.data);
      break;
    case ENET_EVENT_TYPE_RECEIVE: {
      // Takes ownership at once, so the packet is freed even when a handler throws.
      const TEnetPacketPtr packet(event.packet);
      HandlePacket(event.peer, packet->data, packet->dataLength);
      break;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

// The peer can be the host we are joining, a member or a stranger, tried in that order. The reason
// is the number the other side gave when disconnecting.
void TSession::HandleDisconnect(_ENetPeer* peer, const uint32_t reason) {
  if (peer == FJoinHostPeer) {
    FJoinHostPeer = nullptr;
    if (FJoinStage == TJoinStage::Connecting || FJoinStage == TJoinStage::AwaitingWelcome) {
      const auto refusal = static_cast<TRefuseReason>(reason);
      // Only Busy gets its own text; any other number, including the 0 of a plain goodbye, gives
      // the general message.
      FailJoin(reason == static_cast<uint32_t>(TRefuseReason::Busy)
                   ? RefuseText(refusal)
                   : "the host did not answer or closed the connection");
      return;
    }
  }
  if (const TPlayerId id = FindPlayerByPeer(peer); id != 0) {
    // For the host a lost link means the player left, and for a guest losing the host's link drops
    // the host. What remains is a broken link between two guests.
    if (FSuccession.Hosting() || id == FHostId) {
      DropPlayer(id, false);
      return;
    }
    // Only the host says who left; until it does, the member is reached through the host and
    // the link is tried again.
    TMemberLink& link = FLinks.at(id);
    link.Down(FClock.TickCount());
    if (link.Path() == TLinkPath::Relayed) {
      RelayFromNowOn(id);
    }
    return;
  }
  DropStranger(peer);
}

// Who sent a packet decides what it may say: the host being joined only Welcome or Refuse, a
// stranger only Hello or MeshHello, and a member the session messages below. Anything else is
// ignored.
void TSession::HandlePacket(_ENetPeer* peer, const uint8_t* data, const std::size_t size) {
  const auto kind = PeekMessageKind(data, size);
  if (!kind) {
    return;
  }
  if (peer == FJoinHostPeer && FJoinStage == TJoinStage::AwaitingWelcome) {
    if (*kind == TSessionMessageKind::Welcome) {
      HandleWelcome(data, size);
    } else if (*kind == TSessionMessageKind::Refuse) {
      HandleRefuse(data, size);
    }
    return;
  }
  if (const TPlayerId from = FindPlayerByPeer(peer); from != 0) {
    // A link we opened counts only once the member acknowledged our token.
    if (FLinks.at(from).Path() != TLinkPath::Direct) {
      if (*kind == TSessionMessageKind::MeshAck) {
        HandleMeshAck(from, data, size);
      }
      return;
    }
    switch (*kind) {
      case TSessionMessageKind::Application:
        HandleApplication(from, data, size);
        break;
      case TSessionMessageKind::PlayerJoined:
        HandlePlayerJoined(from, data, size);
        break;
      case TSessionMessageKind::PlayerLeft:
        HandlePlayerLeft(from, data, size);
        break;
      case TSessionMessageKind::Relay:
        HandleRelay(from, data, size);
        break;
      case TSessionMessageKind::HostCarAdded:
        HandleHostCarAdded(from, data, size);
        break;
      case TSessionMessageKind::Roster:
        HandleRoster(from, data, size);
        break;
      case TSessionMessageKind::RosterAck:
        HandleRosterAck(from, data, size);
        break;
      case TSessionMessageKind::Refuse:
        HandleTakeOverRefused(from, data, size);
        break;
      default:
        break;
    }
    return;
  }
  if (TStranger* stranger = FindStranger(peer)) {
    if (*kind == TSessionMessageKind::Hello) {
      HandleHello(*stranger, data, size);
    } else if (*kind == TSessionMessageKind::MeshHello) {
      HandleMeshHello(*stranger, data, size);
    }
  }
}

void TSession::HandleApplication(const TPlayerId sender, const uint8_t* data,
                                 const std::size_t size) {
  Deliver(sender, data + 1, size - 1);
}

// While joining, messages are held for Service to deliver later. One that would push the total
// past MaxHeldData is dropped, which bounds the memory others can make us use.
void TSession::Deliver(const TPlayerId from, const uint8_t* data, const std::size_t size) {
  if (Joining()) {
    if (FHeldSize + size <= MaxHeldData) {
      FHeld.push_back(THeldMessage{from, std::vector<uint8_t>(data, data + size)});
      FHeldSize += size;
    }
    return;
  }
  if (OnMessage) {
    OnMessage(from, data, size);
  }
}

void TSession::DeliverHeldMessages() {
  while (!FHeld.empty() && FHost) {
    // Taken out of the queue before the handler runs, because a handler that closes the session
    // clears FHeld; the loop then ends on the FHost test.
    const THeldMessage message = std::move(FHeld.front());
    FHeld.pop_front();
    FHeldSize -= message.Data.size();
    if (OnMessage) {
      OnMessage(message.From, message.Data.data(), message.Data.size());
    }
  }
}

// A null peer is skipped quietly, so callers may pass the peer of a link that is down.
void TSession::SendTo(_ENetPeer* peer, const std::vector<uint8_t>& data) {
  if (peer == nullptr) {
    return;
  }
  TEnetPacketPtr packet = MakeReliablePacket(data.data(), data.size());
  if (packet) {
    enet_peer_send(peer, Channel, packet.get());
    ReleaseIfQueued(packet);
  }
}

}  // namespace velmora
