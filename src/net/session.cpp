#include "net/session.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "net/lan_discovery.h"
#include "net/lan_discovery_protocol.h"
#include "net/session_protocol.h"

namespace velmora {

namespace {

// Connections that have not said who they are yet, at most; more wait for a slot.
constexpr std::size_t MaxStrangers = 16;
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
// How long messages to a member wait for our link to it before they go through the host.
constexpr uint32_t LinkWaitTime = 1000;  // ms
// And how much of them may wait.
constexpr std::size_t MaxPendingData = 256 * 1024;  // bytes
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
  }
  return "refused";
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
  FHostId = FLocalId;
  FNextId = FLocalId + 1;
  FIsHost = true;
  FPlayers = {TPlayer{FLocalId, playerName, nullptr, false, false}};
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
  FIsHost = false;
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
  FPlayers.clear();
  FStrangers.clear();
  FHeld.clear();
  FHeldSize = 0;
  FLetGoPending = false;
  FJoinHostPeer = nullptr;
  FJoinStage = TJoinStage::Idle;
  FLost = false;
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
  TEnetPacketPtr packet(enet_packet_create(nullptr, size + 1, ENET_PACKET_FLAG_RELIABLE));
  if (!packet) {
    return true;
  }
  packet->data[0] = static_cast<uint8_t>(TSessionMessageKind::Application);
  std::memcpy(packet->data + 1, bytes, size);
  for (TPlayer& player : FPlayers) {
    if (player.Id == FLocalId || player.HostDriven || (toId != AllPlayers && player.Id != toId)) {
      continue;
    }
    if (player.Peer != nullptr && player.Linked && !player.Relayed) {
      enet_peer_send(player.Peer, Channel, packet.get());
    } else {
      SendToPlayer(player, bytes, size);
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
  if (FLetGoPending) {
    FLetGoPending = false;
    LetGoOfUnlinkedMembers();
    if (!FHost) {
      return;
    }
  }
  ExpireStrangers();
  GiveUpSlowLinks();
}

std::vector<TSessionPlayer> TSession::Players() const {
  std::vector<TSessionPlayer> players;
  players.reserve(FPlayers.size());
  for (const TPlayer& player : FPlayers) {
    players.push_back(TSessionPlayer{player.Id, player.Name, player.HostDriven});
  }
  return players;
}

bool TSession::IsHostDriven(const TPlayerId id) const {
  const auto it =
      std::find_if(FPlayers.begin(), FPlayers.end(), [id](const TPlayer& p) { return p.Id == id; });
  return it != FPlayers.end() && it->HostDriven;
}

bool TSession::HasDirectLink(const TPlayerId id) const {
  const auto it =
      std::find_if(FPlayers.begin(), FPlayers.end(), [id](const TPlayer& p) { return p.Id == id; });
  return it != FPlayers.end() && it->Peer != nullptr && it->Linked;
}

TPlayerId TSession::AddHostCar(const std::string& name) {
  const auto cars = std::count_if(FPlayers.begin(), FPlayers.end(),
                                  [](const TPlayer& p) { return p.HostDriven; });
  if (!FOpen || !FIsHost || !IsValidName(name) || !IsValidPlayerId(FNextId) ||
      static_cast<std::size_t>(cars) >= MaxSessionPlayers) {
    return 0;
  }
  const TPlayerId id = FNextId++;
  SendToMembers(EncodeHostCarAdded(TPlayerJoinedMessage{id, name}), AllPlayers);
  AddListed(TPlayer{id, name, nullptr, false, true});
  return id;
}

bool TSession::RemoveHostCar(const TPlayerId id) {
  if (!FOpen || !FIsHost || !IsHostDriven(id)) {
    return false;
  }
  DropPlayer(id, false);
  return true;
}

std::string TSession::PlayerName(const TPlayerId id) const {
  const auto it =
      std::find_if(FPlayers.begin(), FPlayers.end(), [id](const TPlayer& p) { return p.Id == id; });
  return it == FPlayers.end() ? std::string() : it->Name;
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
  if (!FOpen || !FIsHost) {
    return;
  }
  const auto query = DecodeDiscoveryQuery(data, size);
  if (!query || query->ApplicationId != FApplicationId) {
    return;
  }
  std::vector<uint8_t> answer = EncodeDiscoveryAnswer(TDiscoveryAnswer{
      FApplicationId, query->Nonce, static_cast<uint32_t>(FPlayers.size()), FSessionName});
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
    if (!FHost || FLost || handled + 1 >= MaxEventsPerService ||
        FClock.TickCount() - start >= MaxServiceTime) {
      break;
    }
    result = enet_host_service(FHost.get(), &event, 0);
  }
  if (FHost && (result < 0 || FLost)) {
    LoseSession();
  }
}

void TSession::LoseSession() {
  FLost = false;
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
      HandleDisconnect(event.peer);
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
  if (FindPlayerByPeer(peer) != nullptr) {
    // A link we opened to a member while joining: introduce ourselves.
    SendTo(peer, EncodeMeshHello(
                     TMeshHelloMessage{SessionProtocolVersion, FSessionId, FLocalId, FLocalName}));
    return;
  }
  if (RefuseConnection(peer)) {
    // Gone at once, without an event: the slot is free for someone else.
    enet_peer_disconnect_now(peer, 0);
    return;
  }
  ShortenPeerTimeouts(peer);
  FStrangers.push_back(TStranger{peer, FClock.TickCount(), 0, {}});
}

bool TSession::RefuseConnection(const _ENetPeer* peer) const {
  if (FStrangers.size() >= MaxStrangers) {
    return true;
  }
  if (RefuseMemberLinksForTesting && !FIsHost) {
    return true;
  }
  // A real peer opens one connection to us from its one port; more from the same address are
  // somebody making us do a handshake's work over and over.
  const auto sameAddress = [peer](const _ENetPeer* other) {
    return other != nullptr && other != peer && other->address.host == peer->address.host &&
           other->address.port == peer->address.port;
  };
  return std::any_of(FStrangers.begin(), FStrangers.end(),
                     [&](const TStranger& s) { return sameAddress(s.Peer); }) ||
         std::any_of(FPlayers.begin(), FPlayers.end(),
                     [&](const TPlayer& p) { return sameAddress(p.Peer); });
}

void TSession::HandleDisconnect(_ENetPeer* peer) {
  if (peer == FJoinHostPeer) {
    FJoinHostPeer = nullptr;
    if (FJoinStage == TJoinStage::Connecting || FJoinStage == TJoinStage::AwaitingWelcome) {
      FailJoin("the host did not answer or closed the connection");
      return;
    }
  }
  if (TPlayer* player = FindPlayerByPeer(peer)) {
    if (FIsHost || player->Id == FHostId) {
      DropPlayer(player->Id, false);
      return;
    }
    // Only the host says who left; until it does, the member is reached through the host.
    player->Peer = nullptr;
    player->Linked = false;
    RelayFromNowOn(*player);
    return;
  }
  FStrangers.erase(std::remove_if(FStrangers.begin(), FStrangers.end(),
                                  [peer](const TStranger& s) { return s.Peer == peer; }),
                   FStrangers.end());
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
  if (const TPlayer* sender = FindPlayerByPeer(peer)) {
    // Kept by value: a handler may change the player list.
    const TPlayerId from = sender->Id;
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
      case TSessionMessageKind::MeshAck:
        HandleMeshAck(from, data, size);
        break;
      case TSessionMessageKind::Relay:
        HandleRelay(from, data, size);
        break;
      case TSessionMessageKind::HostCarAdded:
        HandleHostCarAdded(from, data, size);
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
  FNextId = std::max(welcome->NextId, FLocalId + 1);
  const uint32_t hostIp = FJoinHostPeer->address.host;
  FPlayers.clear();
  for (const TWelcomeEntry& entry : welcome->Players) {
    if (entry.Id == FHostId) {
      FPlayers.push_back(TPlayer{entry.Id, entry.Name, FJoinHostPeer, true, false});
      continue;
    }
    // The host wrote the addresses as it sees them; one of its own machine's must be reached at
    // the address we see the host at.
    ENetAddress address{};
    address.host = entry.Ip;
    if (entry.Ip == 0 || (IsLoopbackIp(entry.Ip) && !IsLoopbackIp(hostIp))) {
      address.host = hostIp;
    }
    address.port = entry.Port;
    // Without a link of our own the member is still in: we reach it through the host.
    ENetPeer* peer = enet_host_connect(FHost.get(), &address, ChannelCount, 0);
    if (peer != nullptr) {
      ShortenPeerTimeouts(peer);
    }
    TPlayer member{entry.Id, entry.Name, peer, false, false};
    member.Since = FClock.TickCount();
    member.Relayed = peer == nullptr;
    FPlayers.push_back(std::move(member));
  }
  FPlayers.push_back(TPlayer{FLocalId, FLocalName, nullptr, false, false});
  std::sort(FPlayers.begin(), FPlayers.end(),
            [](const TPlayer& a, const TPlayer& b) { return a.Id < b.Id; });
  // The host's word is all a join needs; links to the members come up while we play.
  FJoinStage = TJoinStage::Done;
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
  if (!FOpen || !FIsHost) {
    refusal = TRefuseReason::NotHost;
  } else if (hello->Version != SessionProtocolVersion) {
    refusal = TRefuseReason::WrongVersion;
  } else if (hello->ApplicationId != FApplicationId) {
    refusal = TRefuseReason::WrongApplication;
  } else if (!IsValidPlayerId(FNextId) ||
             static_cast<std::size_t>(std::count_if(FPlayers.begin(), FPlayers.end(), [](const TPlayer& p) {
               return !p.HostDriven;
             })) >= MaxSessionPlayers) {
    refusal = TRefuseReason::Full;
  }
  if (refusal) {
    SendTo(peer, EncodeRefuse(TRefuseMessage{*refusal}));
    enet_peer_disconnect_later(peer, 0);
    DropStranger(peer);
    return;
  }

  const TPlayerId id = FNextId++;
  TWelcomeMessage welcome{FSessionId, id, FLocalId, FNextId, {}};
  welcome.Players.reserve(FPlayers.size());
  for (const TPlayer& player : FPlayers) {
    if (player.HostDriven) {
      continue;
    }
    welcome.Players.push_back(TWelcomeEntry{player.Id,
                                            player.Peer != nullptr ? player.Peer->address.host : 0,
                                            player.Peer != nullptr ? player.Peer->address.port
                                                                   : uint16_t{0},
                                            player.Name});
  }
  SendTo(peer, EncodeWelcome(welcome));
  // The cars nobody drives have no address to go in the welcome; they follow it.
  for (const TPlayer& player : FPlayers) {
    if (player.HostDriven) {
      SendTo(peer, EncodeHostCarAdded(TPlayerJoinedMessage{player.Id, player.Name}));
    }
  }
  SendToMembers(EncodePlayerJoined(TPlayerJoinedMessage{id, hello->PlayerName}), AllPlayers);
  const std::string name = hello->PlayerName;
  DropStranger(peer);
  AddListed(TPlayer{id, name, peer, true, false});
}

void TSession::HandleMeshHello(TStranger& stranger, const uint8_t* data, const std::size_t size) {
  const auto hello = DecodeMeshHello(data, size);
  if (!hello || FLocalId == 0) {
    return;
  }
  ENetPeer* peer = stranger.Peer;
  TPlayer* listed = FindPlayer(hello->Id);
  const bool acceptable =
      hello->Version == SessionProtocolVersion && hello->SessionId == FSessionId &&
      (listed == nullptr || (!listed->HostDriven && listed->Id != FLocalId &&
                             listed->Peer == nullptr && listed->Name == hello->Name));
  if (!acceptable) {
    enet_peer_disconnect_later(peer, 0);
    DropStranger(peer);
    return;
  }
  if (listed == nullptr) {
    // The host's word on this member may still be on its way; wait for it.
    stranger.ClaimedId = hello->Id;
    stranger.ClaimedName = hello->Name;
    return;
  }
  DropStranger(peer);
  listed->Peer = peer;
  SendTo(peer, EncodeMeshAck(TMeshAckMessage{FLocalId}));
  LinkUp(*listed);
}

void TSession::HandleMeshAck(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto ack = DecodeMeshAck(data, size);
  if (!ack || ack->Id != sender) {
    return;
  }
  if (TPlayer* player = FindPlayer(sender)) {
    LinkUp(*player);
  }
}

void TSession::HandlePlayerJoined(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto joined = DecodePlayerJoined(data, size);
  // Only the host lets players in; a member's word would also move the next id, and one far
  // enough ahead would shut the session to every newcomer.
  if (!joined || sender != FHostId || joined->Id == FLocalId || FindPlayer(joined->Id) != nullptr ||
      FPlayers.size() >= 2 * MaxSessionPlayers) {
    return;
  }
  TPlayer player{joined->Id, joined->Name, nullptr, false, false};
  player.Since = FClock.TickCount();
  const auto claimed = std::find_if(FStrangers.begin(), FStrangers.end(), [&](const TStranger& s) {
    return s.ClaimedId == joined->Id;
  });
  if (claimed != FStrangers.end()) {
    ENetPeer* peer = claimed->Peer;
    const bool same = claimed->ClaimedName == joined->Name;
    DropStranger(peer);
    if (same) {
      player.Peer = peer;
      player.Linked = true;
      SendTo(peer, EncodeMeshAck(TMeshAckMessage{FLocalId}));
    } else {
      enet_peer_disconnect_later(peer, 0);
    }
  }
  // Listed now, in the host's order, whether or not its link has come: until it does, it is
  // reached through the host.
  AddListed(std::move(player));
}

void TSession::HandleHostCarAdded(const TPlayerId sender, const uint8_t* data,
                                  const std::size_t size) {
  const auto added = DecodeHostCarAdded(data, size);
  if (!added || sender != FHostId || added->Id == FLocalId || FindPlayer(added->Id) != nullptr ||
      FPlayers.size() >= 2 * MaxSessionPlayers) {
    return;
  }
  AddListed(TPlayer{added->Id, added->Name, nullptr, false, true});
}

void TSession::AddListed(TPlayer player) {
  const TPlayerId id = player.Id;
  const std::string name = player.Name;
  player.Since = FClock.TickCount();
  const auto at = std::find_if(FPlayers.begin(), FPlayers.end(),
                               [id](const TPlayer& p) { return p.Id > id; });
  FPlayers.insert(at, std::move(player));
  FNextId = std::max(FNextId, id + 1);
  // Someone who joins while we are still joining is simply there when Join returns.
  if (!Joining() && OnAddPlayer) {
    OnAddPlayer(id, name);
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
    FLost = true;
    return;
  }
  if (left->Id != sender) {
    DropPlayer(left->Id, true);
  }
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
  if (FIsHost) {
    if (relay->Id == FLocalId) {
      Deliver(sender, relay->Payload.data(), relay->Payload.size());
      return;
    }
    const TPlayer* target = FindPlayer(relay->Id);
    if (target != nullptr && target->Id != sender && target->Peer != nullptr) {
      // The sender is named as its link says, whatever it wrote.
      SendTo(target->Peer, EncodeRelay(TRelayMessage{sender, relay->Payload}));
    }
    return;
  }
  // Passed on by the host, who vouches for the sender.
  const TPlayer* from = FindPlayer(relay->Id);
  if (sender != FHostId || from == nullptr || from->HostDriven || from->Id == FLocalId) {
    return;
  }
  Deliver(relay->Id, relay->Payload.data(), relay->Payload.size());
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
  TPlayer* player = FindPlayer(id);
  if (player == nullptr || id == FLocalId) {
    return;
  }
  const std::string name = player->Name;
  if (player->Peer != nullptr && disconnect) {
    enet_peer_disconnect_now(player->Peer, 0);
  }
  if (player->Peer == FJoinHostPeer) {
    FJoinHostPeer = nullptr;
  }
  player->Peer = nullptr;
  player->Linked = false;
  if (FIsHost && FOpen) {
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
  FPlayers.erase(std::remove_if(FPlayers.begin(), FPlayers.end(),
                                [id](const TPlayer& p) { return p.Id == id; }),
                 FPlayers.end());
  if (!FHost || id != FHostId) {
    return;
  }
  // The host is gone. Everyone left holds the same list, so everyone picks the same successor:
  // the player with the lowest id, who has been in the session longest. Cars nobody drives
  // stay, and the successor drives them.
  const auto next = std::find_if(FPlayers.begin(), FPlayers.end(),
                                 [](const TPlayer& p) { return !p.HostDriven; });
  if (next == FPlayers.end()) {
    return;
  }
  FHostId = next->Id;
  // The host is reached over its link whatever went before: there is nobody else to relay.
  next->Relayed = false;
  if (FHostId == FLocalId) {
    FIsHost = true;
    for (TPlayer& player : FPlayers) {
      player.Relayed = false;
    }
    FNextId = std::max(FNextId, FPlayers.back().Id + 1);
    // Members it cannot reach would hear nothing from it; it lets them go after this event.
    FLetGoPending = true;
  } else if (next->Peer == nullptr || !next->Linked) {
    // Nobody else passes our messages on: we cannot play on with the others.
    FLost = true;
  }
}

void TSession::LetGoOfUnlinkedMembers() {
  std::vector<TPlayerId> unlinked;
  for (const TPlayer& player : FPlayers) {
    if (player.Id != FLocalId && !player.HostDriven && (player.Peer == nullptr || !player.Linked)) {
      unlinked.push_back(player.Id);
    }
  }
  for (const TPlayerId id : unlinked) {
    if (!FHost) {
      return;
    }
    DropPlayer(id, true);
  }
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
  for (const TPlayer& player : FPlayers) {
    if (player.Peer != nullptr && player.Id != except) {
      enet_peer_send(player.Peer, Channel, packet.get());
    }
  }
  ReleaseIfQueued(packet);
}

void TSession::SendToPlayer(TPlayer& player, const uint8_t* bytes, const std::size_t size) {
  if (player.Relayed) {
    SendRelayed(player.Id, bytes, size);
    return;
  }
  if (player.Peer != nullptr && player.Linked) {
    SendTo(player.Peer, [&] {
      std::vector<uint8_t> packet{static_cast<uint8_t>(TSessionMessageKind::Application)};
      packet.insert(packet.end(), bytes, bytes + size);
      return packet;
    }());
    return;
  }
  if (FIsHost) {
    // Every member linked to us; one that is not has no way to hear us at all.
    return;
  }
  if (player.PendingSize + size > MaxPendingData) {
    RelayFromNowOn(player);
    SendRelayed(player.Id, bytes, size);
    return;
  }
  player.Pending.emplace_back(bytes, bytes + size);
  player.PendingSize += size;
}

void TSession::LinkUp(TPlayer& player) {
  player.Linked = true;
  if (player.Relayed) {
    return;
  }
  while (!player.Pending.empty()) {
    const std::vector<uint8_t> message = std::move(player.Pending.front());
    player.Pending.pop_front();
    SendToPlayer(player, message.data(), message.size());
  }
  player.PendingSize = 0;
}

void TSession::RelayFromNowOn(TPlayer& player) {
  player.Relayed = true;
  while (!player.Pending.empty()) {
    const std::vector<uint8_t> message = std::move(player.Pending.front());
    player.Pending.pop_front();
    SendRelayed(player.Id, message.data(), message.size());
  }
  player.PendingSize = 0;
}

void TSession::GiveUpSlowLinks() {
  if (FIsHost) {
    return;
  }
  const uint32_t now = FClock.TickCount();
  for (TPlayer& player : FPlayers) {
    if (player.Id != FLocalId && player.Id != FHostId && !player.HostDriven && !player.Relayed &&
        !player.Linked && now - player.Since >= LinkWaitTime) {
      RelayFromNowOn(player);
    }
  }
}

void TSession::SendRelayed(const TPlayerId toId, const uint8_t* bytes, const std::size_t size) {
  const TPlayer* host = FindPlayer(FHostId);
  if (host == nullptr || host->Peer == nullptr) {
    return;
  }
  SendTo(host->Peer, EncodeRelay(TRelayMessage{toId, std::vector<uint8_t>(bytes, bytes + size)}));
}

TSession::TPlayer* TSession::FindPlayer(const TPlayerId id) {
  const auto it =
      std::find_if(FPlayers.begin(), FPlayers.end(), [id](const TPlayer& p) { return p.Id == id; });
  return it == FPlayers.end() ? nullptr : &*it;
}

TSession::TPlayer* TSession::FindPlayerByPeer(const _ENetPeer* peer) {
  const auto it = std::find_if(FPlayers.begin(), FPlayers.end(),
                               [peer](const TPlayer& p) { return p.Peer == peer; });
  return it == FPlayers.end() ? nullptr : &*it;
}

TSession::TStranger* TSession::FindStranger(const _ENetPeer* peer) {
  const auto it = std::find_if(FStrangers.begin(), FStrangers.end(),
                               [peer](const TStranger& s) { return s.Peer == peer; });
  return it == FStrangers.end() ? nullptr : &*it;
}

}  // namespace velmora
