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
#include "net/session_protocol.h"

namespace velmora {

namespace {

// Connections that have not said who they are yet, at most, and from one IP address (whatever
// its ports): a new one takes the place of the oldest, so silent connections cannot keep a
// real player from saying hello.
constexpr std::size_t MaxStrangers = 16;
constexpr std::size_t MaxStrangersPerAddress = 4;
// ENet's peer slots bound how many connections one peer holds at once: a link to every player
// and room for strangers, so a flood of strangers cannot take a real player's place.
constexpr std::size_t PeerSlots = MaxSessionPlayers + MaxStrangers;
constexpr std::size_t ChannelCount = 1;
constexpr enet_uint8 Channel = 0;
// Nobody may make us hold more than this for one peer while packets wait to be dispatched.
constexpr std::size_t MaxWaitingData = 2 * 1024 * 1024;  // bytes
// Messages that come while Join is still busy are held up to this much; later ones are dropped,
// as a member that floods a joiner cannot expect them to arrive anyway.
constexpr std::size_t MaxHeldData = 1024 * 1024;  // bytes
// What the host holds relayed to one member at most, like what a member holds for a link that
// is not up yet (TMemberLink::MaxHeldData); past it, relays to that member are dropped.
constexpr std::size_t MaxRelayBacklog = 256 * 1024;  // bytes
// The ids an old host may have given without telling anyone before it died: a new host skips
// that many.
constexpr uint32_t MaxIdsMissed = 2 * MaxSessionPlayers;
// A member that heard its host this recently knows it is alive, and says so to a peer that
// claims to have taken over.
constexpr uint32_t HostHeardTime = 2000;  // ms
// The largest packet: a relayed game message with its kind byte and id.
constexpr std::size_t MaxPacketSize = MaxApplicationMessageSize + 5;  // bytes
// How long joining waits for the host's welcome and the links to every member.
constexpr uint32_t JoinTime = 5000;  // ms
// How long a connection may stay silent about who it is before it is dropped.
constexpr uint32_t StrangerTime = 5000;  // ms
// How long Close waits for the other peers to acknowledge the goodbye.
constexpr uint32_t CloseLinger = 500;  // ms
// Blocking operations poll this often, so they notice their deadline in time.
constexpr uint32_t PollStep = 10;  // ms
// One Service call handles at most this many events, and stops after this long, so a flood
// cannot stall a frame: what is left waits for the next one.
constexpr std::size_t MaxEventsPerService = 4096;
constexpr uint32_t MaxServiceTime = 10;  // ms

// The session being serviced on this thread, for ENet's datagram intercept, which gets only
// the ENet host.
thread_local TSession* ServicingSession = nullptr;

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

// Runs a function when the scope ends, however it ends.
template <class F>
class TScopeExit {
public:
  explicit TScopeExit(F f) : FFunction(std::move(f)) {}
  ~TScopeExit() { FFunction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  F FFunction;
};

std::string RefuseText(const TRefuseReason reason) {
  switch (reason) {
    case TRefuseReason::WrongApplication:
      return "the session belongs to another game";
    case TRefuseReason::WrongVersion:
      return "the host runs another version of the game";
    case TRefuseReason::NotHost:
      return "that peer no longer hosts the session";
    case TRefuseReason::Full:
      return "session full (" + std::to_string(MaxSessionPlayers) + " players)";
    case TRefuseReason::Busy:
      return "the host is busy with too many connections from this address; try again";
  }
  return "refused";
}

// ENet lets go of a relayed packet once the target acknowledged it: the backlog shrinks then.
void ReleaseRelayedPacket(ENetPacket* packet) {
  auto* backlog = static_cast<std::shared_ptr<std::size_t>*>(packet->userData);
  if (backlog != nullptr) {
    **backlog -= std::min(**backlog, packet->dataLength);
    delete backlog;
    packet->userData = nullptr;
  }
}

std::vector<TSessionPlayer> FromRosterMessage(const TRosterMessage& message) {
  std::vector<TSessionPlayer> entries;
  entries.reserve(message.Entries.size());
  for (const TRosterEntryMessage& entry : message.Entries) {
    entries.push_back(TSessionPlayer{entry.Id, entry.Name, entry.HostDriven});
  }
  return entries;
}

}  // namespace

TSession::TSession(const IClock& clock) : FClock(clock) {}

TSession::~TSession() {
  if (FHost) {
    FOpen = false;
    Shutdown();
  }
}

std::vector<std::string> TSession::Providers() const { return {ProviderName}; }

void TSession::SelectProvider(const std::string& name) {
  if (name != ProviderName) {
    throw std::runtime_error("Unknown network service provider \"" + name + "\"");
  }
  if (!TcpIpEnabled) {
    throw std::runtime_error("TCP/IP networking is disabled in the settings");
  }
  FHostName = TcpIpHostName;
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

void TSession::RequireReadyToStart(const std::string& sessionName,
                                   const std::string& playerName) const {
  if (!FProviderSelected) {
    throw std::runtime_error("No network service provider is selected");
  }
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
  target.Ip = address.host;
  target.Port = FPort;
  FFound = SearchLanSessions(target, applicationId, timeoutMs, FClock);
  return FFound;
}

void TSession::CreateHost(const uint16_t port, const bool anyPortWhenTaken) {
  EnsureEnetInitialized();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  ENetHost* host = enet_host_create(&address, PeerSlots, ChannelCount, 0, 0);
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
  host->intercept = &TSession::InterceptDatagram;
  FHost.reset(host);
}

void TSession::Open(const std::string& sessionName, const std::string& playerName) {
  RequireReadyToStart(sessionName, playerName);
  FApplicationId = RequireApplicationId();
  CreateHost(FPort, false);
  FSessionId = RandomGuid();
  FSessionName = sessionName;
  FLocalName = playerName;
  FLocalId = 1;
  FRoster.StartHosting(FLocalId, playerName);
  FHostId = FLocalId;
  FSuccession.Reset(true);
  FLinks.clear();
  FRelayBacklogs.clear();
  FOpen = true;
  if (OnAddPlayer) {
    OnAddPlayer(FLocalId, playerName);
  }
}

void TSession::Join(const std::string& sessionName, const std::string& playerName) {
  RequireReadyToStart(sessionName, playerName);
  const TGuid applicationId = RequireApplicationId();
  const auto found = std::find_if(FFound.begin(), FFound.end(),
                                  [&](const TSessionInfo& s) { return s.Name == sessionName; });
  if (found == FFound.end()) {
    throw std::runtime_error("No session named \"" + sessionName + "\" was found");
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, found->HostAddress.c_str()) != 0) {
    throw std::runtime_error("Invalid host address \"" + found->HostAddress + "\"");
  }
  address.port = found->Port;

  CreateHost(FPort, true);
  FApplicationId = applicationId;
  FSessionName = sessionName;
  FLocalName = playerName;
  FLocalId = 0;
  FSuccession.Reset(false);
  FRoster.Clear();
  FLinks.clear();
  FRelayBacklogs.clear();
  FJoinError.clear();
  FJoinHostPeer = enet_host_connect(FHost.get(), &address, ChannelCount, 0);
  if (FJoinHostPeer == nullptr) {
    Shutdown();
    throw std::runtime_error("Cannot join the session \"" + sessionName + "\": no connection");
  }
  ShortenPeerTimeouts(FJoinHostPeer);
  FJoinStage = TJoinStage::Connecting;

  const uint32_t start = FClock.TickCount();
  while ((FJoinStage == TJoinStage::Connecting || FJoinStage == TJoinStage::AwaitingWelcome) &&
         FClock.TickCount() - start < JoinTime) {
    PumpEvents(PollStep);
  }
  if (FJoinStage != TJoinStage::Done) {
    const std::string reason = FJoinError.empty() ? "no answer in time" : FJoinError;
    Shutdown();
    throw std::runtime_error("Cannot join the session \"" + sessionName + "\": " + reason);
  }
  FJoinStage = TJoinStage::Idle;
  // From here the host is a player like any other; ENet may reuse its slot once it is gone.
  FJoinHostPeer = nullptr;
  FOpen = true;
  if (OnAddPlayer) {
    OnAddPlayer(FLocalId, FLocalName);
  }
}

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

void TSession::Shutdown() {
  ENetHost* host = FHost.get();
  // Say goodbye, so the others see us leave at once instead of after their timeout; packets
  // still queued go out first.
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state == ENET_PEER_STATE_CONNECTED) {
      enet_peer_disconnect_later(peer, 0);
    } else if (peer->state != ENET_PEER_STATE_DISCONNECTED) {
      enet_peer_reset(peer);
    }
  }
  const auto busy = [host] {
    return std::any_of(host->peers, host->peers + host->peerCount, [](const ENetPeer& peer) {
      return peer.state != ENET_PEER_STATE_DISCONNECTED && peer.state != ENET_PEER_STATE_ZOMBIE;
    });
  };
  const uint32_t start = FClock.TickCount();
  while (busy() && FClock.TickCount() - start < CloseLinger) {
    ENetEvent event{};
    if (enet_host_service(host, &event, PollStep) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(event.packet);
    }
  }
  // Whoever has not acknowledged by now still gets an immediate goodbye, so it does not wait
  // for its keep-alive timeout to notice we are gone.
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
  }
  enet_host_flush(host);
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
  packet->data[0] = static_cast<uint8_t>(TSessionMessageKind::Application);
  std::memcpy(packet->data + 1, bytes, size);
  for (const TSessionPlayer& player : FRoster.Entries()) {
    if (player.Id == FLocalId || player.HostDriven || (toId != AllPlayers && player.Id != toId)) {
      continue;
    }
    TMemberLink* link = FindLink(player.Id);
    if (link != nullptr && link->Path() == TLinkPath::Direct && link->Peer != nullptr) {
      enet_peer_send(link->Peer, Channel, packet.get());
    } else {
      SendToPlayer(player.Id, bytes, size);
    }
  }
  ReleaseIfQueued(packet);
  return true;
}

void TSession::Service() {
  if (!FHost || Joining()) {
    return;
  }
  DeliverHeldMessages();
  if (!FHost) {
    return;
  }
  PumpEvents(0);
  if (!FHost) {
    return;
  }
  PerformSuccession(FSuccession.Tick(FHostId, HostHeardLately(), FClock.TickCount()));
  if (!FHost) {
    return;
  }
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

TPlayerId TSession::AddHostCar(const std::string& name) {
  if (!FOpen || !FSuccession.Hosting() || !IsValidName(name) || FRoster.HostCarCount() >= MaxSessionPlayers) {
    return 0;
  }
  const TPlayerId id = FRoster.IssueId();
  if (id == 0) {
    return 0;
  }
  SendToMembers(EncodeHostCarAdded(TPlayerJoinedMessage{id, name, {}}), AllPlayers);
  AddListed(TSessionPlayer{id, name, true});
  return id;
}

bool TSession::RemoveHostCar(const TPlayerId id) {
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

uint16_t TSession::LocalPort() const {
  ENetAddress address{};
  if (!FHost || enet_socket_get_address(FHost->socket, &address) != 0) {
    return 0;
  }
  return address.port;
}

bool TSession::Joining() const {
  return FJoinStage != TJoinStage::Idle;
}

void TSession::Log(const std::string& line) const {
  if (OnLog) {
    OnLog(line);
  } else {
    std::fprintf(stderr, "velmora session: %s\n", line.c_str());
  }
}

void TSession::SetHost(const TPlayerId id) {
  FHostId = id;
  FRoster.SetHost(id);
}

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

void TSession::PumpEvents(const uint32_t waitMs) {
  const TServicingScope scope(this);
  ENetEvent event{};
  int result = enet_host_service(FHost.get(), &event, waitMs);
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
    if (result == 0 && FClock.TickCount() - start < MaxServiceTime) {
      result = enet_host_service(FHost.get(), &event, 0);
    }
  }
  if (FHost && (result < 0 || FSuccession.CutOff())) {
    LoseSession();
  }
}

void TSession::LoseSession() {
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
      const TEnetPacketPtr packet(event.packet);
      HandlePacket(event.peer, packet->data, packet->dataLength);
      break;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void TSession::HandleConnect(_ENetPeer* peer) {
  if (peer == FJoinHostPeer && FJoinStage == TJoinStage::Connecting) {
    SendTo(peer, EncodeHello(THelloMessage{SessionProtocolVersion, FApplicationId, FLocalName}));
    FJoinStage = TJoinStage::AwaitingWelcome;
    return;
  }
  if (const TPlayerId id = FindPlayerByPeer(peer); id != 0) {
    // A link we opened to a member: show it the host's token for us two.
    const TMemberLink& link = FLinks.at(id);
    SendTo(peer, EncodeMeshHello(TMeshHelloMessage{SessionProtocolVersion, FSessionId, FLocalId,
                                                   FLocalName, link.Token}));
    return;
  }
  if (!AdmitStranger(peer)) {
    // Gone at once, without an event: the slot is free for someone else. The reason goes with
    // the goodbye, so a joiner can say why it was not let in.
    enet_peer_disconnect_now(peer, static_cast<uint32_t>(TRefuseReason::Busy));
    return;
  }
  ShortenPeerTimeouts(peer);
  FStrangers.push_back(TStranger{peer, FClock.TickCount()});
}

bool TSession::AdmitStranger(_ENetPeer* peer) {
  if (RefuseMemberLinksForTesting && !FSuccession.Hosting()) {
    return false;
  }
  // A real peer opens one connection to us from its one port; more from the same address and
  // port are somebody making us do a handshake's work over and over.
  const auto sameEndpoint = [peer](const _ENetPeer* other) {
    return other != nullptr && other != peer && other->address.host == peer->address.host &&
           other->address.port == peer->address.port;
  };
  if (std::any_of(FStrangers.begin(), FStrangers.end(),
                  [&](const TStranger& s) { return sameEndpoint(s.Peer); }) ||
      std::any_of(FLinks.begin(), FLinks.end(),
                  [&](const auto& link) { return sameEndpoint(link.second.Peer); })) {
    return false;
  }
  // Past a cap, the oldest silent connection (of this address, else of any) makes room: a
  // real player says hello at once, so it is never the oldest for long, while connections
  // that only sit there keep losing their place.
  const auto fromThisAddress = [peer](const TStranger& s) {
    return s.Peer->address.host == peer->address.host;
  };
  const auto sameAddress =
      static_cast<std::size_t>(std::count_if(FStrangers.begin(), FStrangers.end(), fromThisAddress));
  std::vector<TStranger>::iterator oldest = FStrangers.end();
  if (sameAddress >= MaxStrangersPerAddress) {
    oldest = std::find_if(FStrangers.begin(), FStrangers.end(), fromThisAddress);
  } else if (FStrangers.size() >= MaxStrangers) {
    oldest = FStrangers.begin();
  }
  if (oldest != FStrangers.end()) {
    enet_peer_disconnect_now(oldest->Peer, static_cast<uint32_t>(TRefuseReason::Busy));
    FStrangers.erase(oldest);
  }
  return true;
}

void TSession::HandleDisconnect(_ENetPeer* peer, const uint32_t reason) {
  if (peer == FJoinHostPeer) {
    FJoinHostPeer = nullptr;
    if (FJoinStage == TJoinStage::Connecting || FJoinStage == TJoinStage::AwaitingWelcome) {
      const auto refusal = static_cast<TRefuseReason>(reason);
      FailJoin(reason == static_cast<uint32_t>(TRefuseReason::Busy)
                   ? RefuseText(refusal)
                   : "the host did not answer or closed the connection");
      return;
    }
  }
  if (const TPlayerId id = FindPlayerByPeer(peer); id != 0) {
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

void TSession::HandleWelcome(const uint8_t* data, const std::size_t size) {
  const auto welcome = DecodeWelcome(data, size);
  if (!welcome) {
    FailJoin("the host sent a malformed answer");
    return;
  }
  FSessionId = welcome->SessionId;
  FLocalId = welcome->YourId;
  FHostId = welcome->HostId;
  std::vector<TSessionPlayer> present;
  present.reserve(welcome->Players.size());
  for (const TWelcomeEntry& entry : welcome->Players) {
    present.push_back(TSessionPlayer{entry.Id, entry.Name, false});
  }
  FRoster.StartJoined(FLocalId, FLocalName, FHostId, welcome->NextId, present);
  const uint32_t now = FClock.TickCount();
  const uint32_t hostIp = FJoinHostPeer->address.host;
  FLinks.clear();
  for (const TWelcomeEntry& entry : welcome->Players) {
    if (entry.Id == FHostId) {
      FLinks.emplace(entry.Id, TMemberLink::Established(now, FJoinHostPeer));
      continue;
    }
    // We are the later of the two: we open the link and show the host's token.
    TMemberLink link(now, true);
    link.Token = entry.Token;
    link.HasToken = true;
    // The host wrote the addresses as it sees them; one of its own machine's must be reached at
    // the address we see the host at.
    link.Ip = entry.Ip == 0 || (IsLoopbackIp(entry.Ip) && !IsLoopbackIp(hostIp)) ? hostIp : entry.Ip;
    link.Port = entry.Port;
    auto [it, added] = FLinks.emplace(entry.Id, link);
    StartLinkAttempt(entry.Id, it->second);
  }
  // The host's word is all a join needs; links to the members come up while we play.
  FJoinStage = TJoinStage::Done;
}

void TSession::StartLinkAttempt(const TPlayerId id, TMemberLink& link) {
  ENetAddress address{};
  address.host = link.Ip;
  address.port = link.Port;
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

void TSession::HandleRefuse(const uint8_t* data, const std::size_t size) {
  const auto refuse = DecodeRefuse(data, size);
  FailJoin(refuse ? RefuseText(refuse->Reason) : "refused by the host");
}

void TSession::HandleHello(TStranger& stranger, const uint8_t* data, const std::size_t size) {
  const auto hello = DecodeHello(data, size);
  if (!hello) {
    return;
  }
  ENetPeer* peer = stranger.Peer;
  std::optional<TRefuseReason> refusal;
  if (!FOpen || !FSuccession.Hosting()) {
    refusal = TRefuseReason::NotHost;
  } else if (hello->Version != SessionProtocolVersion) {
    refusal = TRefuseReason::WrongVersion;
  } else if (hello->ApplicationId != FApplicationId) {
    refusal = TRefuseReason::WrongApplication;
  } else if (!IsValidPlayerId(FRoster.NextId()) || FRoster.PlayerCount() >= MaxSessionPlayers) {
    refusal = TRefuseReason::Full;
  }
  if (refusal) {
    SendTo(peer, EncodeRefuse(TRefuseMessage{*refusal}));
    enet_peer_disconnect_later(peer, 0);
    DropStranger(peer);
    return;
  }

  const TPlayerId id = FRoster.IssueId();
  TWelcomeMessage welcome{FSessionId, id, FLocalId, FRoster.NextId(), {}};
  std::vector<std::pair<TPlayerId, TLinkToken>> tokens;
  for (const TSessionPlayer& player : FRoster.Entries()) {
    if (player.HostDriven) {
      continue;
    }
    const TMemberLink* link = FindLink(player.Id);
    TWelcomeEntry entry{player.Id, 0, 0, player.Name, {}};
    if (link != nullptr && link->Peer != nullptr) {
      entry.Ip = link->Peer->address.host;
      entry.Port = link->Peer->address.port;
      // A secret for this pair alone: the newcomer shows it to the member, who learns it from
      // us, so no other member can pose as the newcomer.
      FillSecureRandom(entry.Token.data(), entry.Token.size());
      tokens.emplace_back(player.Id, entry.Token);
    }
    welcome.Players.push_back(std::move(entry));
  }
  SendTo(peer, EncodeWelcome(welcome));
  // The cars nobody drives have no address to go in the welcome; they follow it.
  for (const TSessionPlayer& player : FRoster.Entries()) {
    if (player.HostDriven) {
      SendTo(peer, EncodeHostCarAdded(TPlayerJoinedMessage{player.Id, player.Name, {}}));
    }
  }
  for (const auto& [member, token] : tokens) {
    SendTo(FLinks.at(member).Peer,
           EncodePlayerJoined(TPlayerJoinedMessage{id, hello->PlayerName, token}));
  }
  const std::string name = hello->PlayerName;
  DropStranger(peer);
  FLinks.emplace(id, TMemberLink::Established(FClock.TickCount(), peer));
  AddListed(TSessionPlayer{id, name, false});
}

void TSession::HandleMeshHello(TStranger& stranger, const uint8_t* data, const std::size_t size) {
  const auto hello = DecodeMeshHello(data, size);
  if (!hello || FLocalId == 0) {
    return;
  }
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
  link->Peer = peer;
  SendTo(peer, EncodeMeshAck(TMeshAckMessage{FLocalId}));
  LinkUp(hello->Id);
}

void TSession::HandleMeshAck(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto ack = DecodeMeshAck(data, size);
  if (!ack || ack->Id != sender) {
    return;
  }
  LinkUp(sender);
}

void TSession::HandlePlayerJoined(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto joined = DecodePlayerJoined(data, size);
  // Only the host lets players in; a member's word would also move the next id, and one far
  // enough ahead would shut the session to every newcomer.
  if (!joined || sender != FHostId || joined->Id == FLocalId || FRoster.Contains(joined->Id) ||
      FRoster.Size() >= 2 * MaxSessionPlayers) {
    return;
  }
  // The newcomer opens the link and must show this token; until then it is reached through the
  // host.
  TMemberLink link(FClock.TickCount(), false);
  link.Token = joined->Token;
  link.HasToken = true;
  FLinks.insert_or_assign(joined->Id, link);
  AddListed(TSessionPlayer{joined->Id, joined->Name, false});
}

void TSession::HandleHostCarAdded(const TPlayerId sender, const uint8_t* data,
                                  const std::size_t size) {
  const auto added = DecodeHostCarAdded(data, size);
  if (!added || sender != FHostId || added->Id == FLocalId || FRoster.Contains(added->Id) ||
      FRoster.Size() >= 2 * MaxSessionPlayers) {
    return;
  }
  AddListed(TSessionPlayer{added->Id, added->Name, true});
}

void TSession::AddListed(const TSessionPlayer& entry) {
  if (!FRoster.Add(entry)) {
    return;
  }
  // Someone who joins while we are still joining is simply there when Join returns.
  if (!Joining() && OnAddPlayer) {
    OnAddPlayer(entry.Id, entry.Name);
  }
}

void TSession::HandlePlayerLeft(const TPlayerId sender, const uint8_t* data,
                                const std::size_t size) {
  const auto left = DecodePlayerLeft(data, size);
  // Only the host speaks for the whole session.
  if (!left || sender != FHostId) {
    return;
  }
  if (left->Id == FLocalId) {
    FSuccession.Excluded();
    return;
  }
  if (left->Id != sender) {
    DropPlayer(left->Id, true);
  }
}

void TSession::HandleRoster(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto roster = DecodeRoster(data, size);
  if (!roster || roster->HostId != sender ||
      !FSuccession.RosterCame(sender, FHostId, HostHeardLately(), FClock.TickCount())) {
    return;
  }
  // The host we all agreed on speaks for the session.
  const std::vector<TSessionPlayer> entries = FromRosterMessage(*roster);
  if (std::none_of(entries.begin(), entries.end(),
                   [this](const TSessionPlayer& e) { return e.Id == FLocalId && !e.HostDriven; })) {
    // The new host does not know us: we are out of the session.
    FSuccession.Excluded();
    return;
  }
  SendTo(FLinks.at(sender).Peer, EncodeRosterAck(TRosterAckMessage{FRoster.NextId(), false}));
  const TSessionRoster::TChange change = FRoster.Diff(entries);
  for (const TSessionPlayer& gone : change.Removed) {
    DropPlayer(gone.Id, true);
    if (!FHost) {
      return;
    }
  }
  for (const TSessionPlayer& added : change.Added) {
    if (!added.HostDriven) {
      // The old host never told us of it, so we have no token for a link of our own: the new
      // host passes its messages on.
      TMemberLink link(FClock.TickCount(), false);
      link.GiveUpWaiting(FClock.TickCount());
      FLinks.insert_or_assign(added.Id, link);
    }
    AddListed(added);
  }
  FRoster.NoteNextId(roster->NextId);
}

bool TSession::HostHeardLately() const {
  const auto link = FLinks.find(FHostId);
  if (link == FLinks.end() || link->second.Peer == nullptr || !FHost ||
      link->second.Peer->state != ENET_PEER_STATE_CONNECTED) {
    return false;
  }
  return FHost->serviceTime - link->second.Peer->lastReceiveTime < HostHeardTime;
}

void TSession::HandleTakeOverRefused(const TPlayerId sender, const uint8_t* data,
                                     const std::size_t size) {
  const auto refuse = DecodeRefuse(data, size);
  if (!refuse || refuse->Reason != TRefuseReason::NotHost || sender == FLocalId ||
      !FRoster.Contains(sender)) {
    return;
  }
  FSuccession.RefusalCame(sender, ReachableMembers(), FClock.TickCount());
  if (FSuccession.CutOff()) {
    Log("most players still hear the host we took over from: our link to it broke; leaving the "
        "session");
  }
}

std::size_t TSession::ReachableMembers() const {
  return static_cast<std::size_t>(std::count_if(FLinks.begin(), FLinks.end(), [](const auto& l) {
    return l.second.Path() == TLinkPath::Direct && l.second.Peer != nullptr;
  }));
}

void TSession::PerformSuccession(const std::vector<THostSuccession::TOrder>& orders) {
  for (const THostSuccession::TOrder& order : orders) {
    if (!FHost) {
      return;
    }
    switch (order.Action) {
      case THostSuccession::TAction::TakeOver:
        TakeOver();
        break;
      case THostSuccession::TAction::AskRoster:
        if (const TMemberLink* link = FindLink(order.Player); link != nullptr) {
          SendTo(link->Peer, EncodeRosterAck(TRosterAckMessage{FRoster.NextId(), true}));
        }
        break;
      case THostSuccession::TAction::RefuseClaim:
        if (const TMemberLink* link = FindLink(order.Player); link != nullptr) {
          SendTo(link->Peer, EncodeRefuse(TRefuseMessage{TRefuseReason::NotHost}));
        }
        break;
    }
  }
}

void TSession::HandleRosterAck(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto ack = DecodeRosterAck(data, size);
  if (!ack || !FSuccession.Hosting() || sender == FLocalId) {
    return;
  }
  // The ids a member heard of and we did not lie within those we skipped when we took over:
  // its word on the next id adds nothing, and believing it again and again would let one
  // member use up the ids and shut the session to newcomers.
  if (ack->WantRoster) {
    if (TMemberLink* link = FindLink(sender);
        link != nullptr && link->Peer != nullptr && !link->RosterAnswered) {
      link->RosterAnswered = true;
      SendTo(link->Peer, EncodeRoster(RosterMessage()));
    }
  }
}

TRosterMessage TSession::RosterMessage() const {
  TRosterMessage roster{FLocalId, FRoster.NextId(), {}};
  for (const TSessionPlayer& entry : FRoster.Entries()) {
    roster.Entries.push_back(TRosterEntryMessage{entry.Id, entry.Name, entry.HostDriven});
  }
  return roster;
}

void TSession::HandleApplication(const TPlayerId sender, const uint8_t* data,
                                 const std::size_t size) {
  Deliver(sender, data + 1, size - 1);
}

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
  if (sender != FHostId || from == nullptr || from->HostDriven || from->Id == FLocalId) {
    return;
  }
  Deliver(relay->Id, relay->Payload.data(), relay->Payload.size());
}

void TSession::PassOnRelay(const TPlayerId from, const TPlayerId to,
                           const std::vector<uint8_t>& payload) {
  const TMemberLink* target = FindLink(to);
  if (target == nullptr || target->Peer == nullptr) {
    return;
  }
  TRelayBacklog& backlog = FRelayBacklogs[to];
  // The sender is named as its link says, whatever it wrote.
  const std::vector<uint8_t> bytes = EncodeRelay(TRelayMessage{from, payload});
  if (*backlog.Bytes + bytes.size() > MaxRelayBacklog) {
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
  packet->userData = new std::shared_ptr<std::size_t>(backlog.Bytes);
  packet->freeCallback = &ReleaseRelayedPacket;
  *backlog.Bytes += packet->dataLength;
  if (enet_peer_send(target->Peer, Channel, packet.get()) != 0) {
    return;  // the pointer frees it, and the callback takes its bytes off
  }
  ReleaseIfQueued(packet);
}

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

void TSession::DropPlayer(const TPlayerId id, const bool disconnect) {
  const TSessionPlayer* entry = FRoster.Find(id);
  if (entry == nullptr || id == FLocalId) {
    return;
  }
  const std::string name = entry->Name;
  if (TMemberLink* link = FindLink(id)) {
    if (link->Peer != nullptr && disconnect) {
      enet_peer_disconnect_now(link->Peer, 0);
    }
    if (link->Peer == FJoinHostPeer) {
      FJoinHostPeer = nullptr;
    }
    link->Peer = nullptr;
  }
  if (FSuccession.Hosting() && FOpen) {
    // Members keep their own links, but they go by the host's word, so all agree on who is in.
    SendToMembers(EncodePlayerLeft(TPlayerLeftMessage{id}), id);
  }
  // The player stays listed while the handler runs, and goes even if the handler throws.
  const TScopeExit forget([this, id] { ForgetPlayer(id); });
  if (!Joining() && OnDeletePlayer) {
    OnDeletePlayer(id, name);
  }
}

void TSession::ForgetPlayer(const TPlayerId id) {
  FRoster.Remove(id);
  FLinks.erase(id);
  FRelayBacklogs.erase(id);
  FSuccession.MemberGone(id);
  if (!FHost || id != FHostId) {
    return;
  }
  // The host is gone. Everyone left mostly holds the same list, so everyone picks the same
  // successor; cars nobody drives stay, and the successor drives them. The successor's roster
  // then settles whatever the old host told some of us and not others.
  const TPlayerId next = FRoster.ElectHost();
  if (next == 0) {
    return;
  }
  SetHost(next);
  const TMemberLink* link = FindLink(next);
  const bool linked = link != nullptr && link->Path() == TLinkPath::Direct && link->Peer != nullptr;
  PerformSuccession(FSuccession.HostGone(next, FLocalId, linked, FClock.TickCount()));
}

void TSession::TakeOver() {
  // Members we cannot reach would hear nothing from us.
  std::vector<TPlayerId> unlinked;
  for (const auto& [id, link] : FLinks) {
    if (link.Path() != TLinkPath::Direct || link.Peer == nullptr) {
      unlinked.push_back(id);
    }
  }
  if (!FLinks.empty() && unlinked.size() == FLinks.size()) {
    // Players are left and we reach none of them: it is we who are cut off, not they; hosting
    // a session of our own would split the game in two.
    Log("took over as host but reach none of the " + std::to_string(FLinks.size()) +
        " players left; leaving the session");
    LoseSession();
    return;
  }
  for (const TPlayerId id : unlinked) {
    if (!FHost) {
      return;
    }
    DropPlayer(id, true);
  }
  if (!FHost) {
    return;
  }
  // The old host may have welcomed players in its last moments and died before it told anyone:
  // they hold ids nobody left can name. Skipping past every id it could have given so keeps an
  // id from ever naming two players of this session.
  FRoster.NoteNextId(FRoster.NextId() + MaxIdsMissed);
  for (auto& [id, link] : FLinks) link.RosterAnswered = false;
  SendToMembers(EncodeRoster(RosterMessage()), AllPlayers);
}

void TSession::DropStranger(_ENetPeer* peer) {
  FStrangers.erase(std::remove_if(FStrangers.begin(), FStrangers.end(),
                                  [peer](const TStranger& s) { return s.Peer == peer; }),
                   FStrangers.end());
}

void TSession::ExpireStrangers() {
  const uint32_t now = FClock.TickCount();
  for (std::size_t i = 0; i < FStrangers.size();) {
    if (now - FStrangers[i].Since >= StrangerTime) {
      enet_peer_disconnect_now(FStrangers[i].Peer, 0);
      FStrangers.erase(FStrangers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void TSession::DeliverHeldMessages() {
  while (!FHeld.empty() && FHost) {
    const THeldMessage message = std::move(FHeld.front());
    FHeld.pop_front();
    FHeldSize -= message.Data.size();
    if (OnMessage) {
      OnMessage(message.From, message.Data.data(), message.Data.size());
    }
  }
}

void TSession::FailJoin(const std::string& reason) {
  if (FJoinError.empty()) {
    FJoinError = reason;
  }
  FJoinStage = TJoinStage::Failed;
}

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
  ReleaseIfQueued(packet);
}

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
      if (!link->Hold(bytes, size)) {
        link->GiveUpWaiting(FClock.TickCount());
        RelayFromNowOn(id);
        SendRelayed(id, bytes, size);
      }
      return;
  }
}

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
  for (auto& [id, link] : FLinks) {
    if (id == FHostId) {
      continue;
    }
    if (link.WaitOver(now)) {
      link.GiveUpWaiting(now);
      RelayFromNowOn(id);
    }
    if (link.RetryDue(now)) {
      StartLinkAttempt(id, link);
    }
  }
}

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

TPlayerId TSession::FindPlayerByPeer(const _ENetPeer* peer) const {
  for (const auto& [id, link] : FLinks) {
    if (link.Peer == peer) {
      return id;
    }
  }
  return 0;
}

TSession::TStranger* TSession::FindStranger(const _ENetPeer* peer) {
  const auto it = std::find_if(FStrangers.begin(), FStrangers.end(),
                               [peer](const TStranger& s) { return s.Peer == peer; });
  return it == FStrangers.end() ? nullptr : &*it;
}

}  // namespace velmora
