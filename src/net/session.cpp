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

// ENet's peer slots bound how many connections one peer holds at once, strangers included; the
// session itself sets no player limit below that.
constexpr std::size_t PeerSlots = MaxSessionPlayers;
constexpr std::size_t ChannelCount = 1;
constexpr enet_uint8 Channel = 0;
// Nobody may make us hold more than this for one peer while packets wait to be dispatched.
constexpr std::size_t MaxWaitingData = 2 * 1024 * 1024;  // bytes
// How long joining waits for the host's welcome and the links to every member.
constexpr uint32_t JoinTime = 5000;  // ms
// How long a connection may stay silent about who it is before it is dropped.
constexpr uint32_t StrangerTime = 5000;  // ms
// How long an announced member may take to connect before we stop waiting for it.
constexpr uint32_t AnnouncementTime = 10000;  // ms
// How long Close waits for the other peers to acknowledge the goodbye.
constexpr uint32_t CloseLinger = 500;  // ms
// Blocking operations poll this often, so they notice their deadline in time.
constexpr uint32_t PollStep = 10;  // ms
// One Service call handles at most this many events, so a flood cannot stall a frame forever.
constexpr std::size_t MaxEventsPerService = 4096;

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
      return "the session takes no more players";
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
  host->maximumPacketSize = MaxApplicationMessageSize + 1;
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
  FPlayers = {TPlayer{FLocalId, playerName, nullptr}};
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
  while ((FJoinStage == TJoinStage::Connecting || FJoinStage == TJoinStage::AwaitingWelcome ||
          FJoinStage == TJoinStage::Meshing) &&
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
  FAnnouncements.clear();
  FHeld.clear();
  FAwaitingAcks.clear();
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
  for (const TPlayer& player : FPlayers) {
    if (player.Peer != nullptr && (toId == AllPlayers || player.Id == toId)) {
      enet_peer_send(player.Peer, Channel, packet.get());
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
  ExpireStrangers();
}

std::vector<TSessionPlayer> TSession::Players() const {
  std::vector<TSessionPlayer> players;
  players.reserve(FPlayers.size());
  for (const TPlayer& player : FPlayers) {
    players.push_back(TSessionPlayer{player.Id, player.Name});
  }
  return players;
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
  for (std::size_t handled = 0; result > 0; ++handled) {
    HandleEvent(event);
    if (!FHost || FLost || handled + 1 >= MaxEventsPerService) {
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
  ShortenPeerTimeouts(peer);
  FStrangers.push_back(TStranger{peer, FClock.TickCount(), 0, {}});
}

void TSession::HandleDisconnect(_ENetPeer* peer) {
  if (peer == FJoinHostPeer) {
    FJoinHostPeer = nullptr;
    if (FJoinStage == TJoinStage::Connecting || FJoinStage == TJoinStage::AwaitingWelcome) {
      FailJoin("the host did not answer or closed the connection");
      return;
    }
  }
  if (const TPlayer* player = FindPlayerByPeer(peer)) {
    DropPlayer(player->Id, false);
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
  FAwaitingAcks.clear();
  for (const TWelcomeEntry& entry : welcome->Players) {
    if (entry.Id == FHostId) {
      FPlayers.push_back(TPlayer{entry.Id, entry.Name, FJoinHostPeer});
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
    ENetPeer* peer = enet_host_connect(FHost.get(), &address, ChannelCount, 0);
    if (peer == nullptr) {
      FailJoin("too many players to connect to");
      return;
    }
    ShortenPeerTimeouts(peer);
    FPlayers.push_back(TPlayer{entry.Id, entry.Name, peer});
    FAwaitingAcks.push_back(entry.Id);
  }
  FPlayers.push_back(TPlayer{FLocalId, FLocalName, nullptr});
  std::sort(FPlayers.begin(), FPlayers.end(),
            [](const TPlayer& a, const TPlayer& b) { return a.Id < b.Id; });
  FJoinStage = FAwaitingAcks.empty() ? TJoinStage::Done : TJoinStage::Meshing;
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
  } else if (!IsValidPlayerId(FNextId)) {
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
    welcome.Players.push_back(TWelcomeEntry{player.Id,
                                            player.Peer != nullptr ? player.Peer->address.host : 0,
                                            player.Peer != nullptr ? player.Peer->address.port
                                                                   : uint16_t{0},
                                            player.Name});
  }
  SendTo(peer, EncodeWelcome(welcome));
  SendToMembers(EncodePlayerJoined(TPlayerJoinedMessage{id, hello->PlayerName}), AllPlayers);
  DropStranger(peer);
  FPlayers.push_back(TPlayer{id, hello->PlayerName, peer});
  if (OnAddPlayer) {
    OnAddPlayer(id, hello->PlayerName);
  }
}

void TSession::HandleMeshHello(TStranger& stranger, const uint8_t* data, const std::size_t size) {
  const auto hello = DecodeMeshHello(data, size);
  if (!hello || FLocalId == 0) {
    return;
  }
  ENetPeer* peer = stranger.Peer;
  if (hello->Version != SessionProtocolVersion || hello->SessionId != FSessionId ||
      FindPlayer(hello->Id) != nullptr) {
    enet_peer_disconnect_later(peer, 0);
    DropStranger(peer);
    return;
  }
  const auto announced =
      std::find_if(FAnnouncements.begin(), FAnnouncements.end(),
                   [&](const TAnnouncement& a) { return a.Id == hello->Id; });
  if (announced == FAnnouncements.end()) {
    // The host's word on this member may still be on its way; wait for it.
    stranger.ClaimedId = hello->Id;
    stranger.ClaimedName = hello->Name;
    return;
  }
  if (announced->Name != hello->Name) {
    enet_peer_disconnect_later(peer, 0);
    DropStranger(peer);
    return;
  }
  BindMember(peer, hello->Id, hello->Name);
}

void TSession::HandleMeshAck(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto ack = DecodeMeshAck(data, size);
  if (!ack || ack->Id != sender) {
    return;
  }
  FAwaitingAcks.erase(std::remove(FAwaitingAcks.begin(), FAwaitingAcks.end(), sender),
                      FAwaitingAcks.end());
  if (FJoinStage == TJoinStage::Meshing && FAwaitingAcks.empty()) {
    FJoinStage = TJoinStage::Done;
  }
}

void TSession::HandlePlayerJoined(const TPlayerId sender, const uint8_t* data, const std::size_t size) {
  const auto joined = DecodePlayerJoined(data, size);
  // Only the host lets players in; a member's word would also move the next id, and one far
  // enough ahead would shut the session to every newcomer.
  if (!joined || sender != FHostId || joined->Id == FLocalId || FindPlayer(joined->Id) != nullptr) {
    return;
  }
  FNextId = std::max(FNextId, joined->Id + 1);
  const auto claimed = std::find_if(FStrangers.begin(), FStrangers.end(), [&](const TStranger& s) {
    return s.ClaimedId == joined->Id;
  });
  if (claimed != FStrangers.end()) {
    ENetPeer* peer = claimed->Peer;
    if (claimed->ClaimedName == joined->Name) {
      BindMember(peer, joined->Id, joined->Name);
    } else {
      enet_peer_disconnect_later(peer, 0);
      DropStranger(peer);
    }
    return;
  }
  const bool known = std::any_of(FAnnouncements.begin(), FAnnouncements.end(),
                                 [&](const TAnnouncement& a) { return a.Id == joined->Id; });
  if (!known && FAnnouncements.size() < MaxSessionPlayers) {
    FAnnouncements.push_back(TAnnouncement{joined->Id, joined->Name, FClock.TickCount()});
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
  FAnnouncements.erase(std::remove_if(FAnnouncements.begin(), FAnnouncements.end(),
                                      [&](const TAnnouncement& a) { return a.Id == left->Id; }),
                       FAnnouncements.end());
  if (left->Id != sender) {
    DropPlayer(left->Id, true);
  }
}

void TSession::HandleApplication(const TPlayerId sender, const uint8_t* data,
                                 const std::size_t size) {
  if (Joining()) {
    FHeld.push_back(THeldMessage{sender, std::vector<uint8_t>(data + 1, data + size)});
    return;
  }
  if (OnMessage) {
    OnMessage(sender, data + 1, size - 1);
  }
}

void TSession::BindMember(_ENetPeer* peer, const TPlayerId id, const std::string& name) {
  DropStranger(peer);
  FAnnouncements.erase(std::remove_if(FAnnouncements.begin(), FAnnouncements.end(),
                                      [id](const TAnnouncement& a) { return a.Id == id; }),
                       FAnnouncements.end());
  const auto at = std::find_if(FPlayers.begin(), FPlayers.end(),
                               [id](const TPlayer& p) { return p.Id > id; });
  FPlayers.insert(at, TPlayer{id, name, peer});
  FNextId = std::max(FNextId, id + 1);
  SendTo(peer, EncodeMeshAck(TMeshAckMessage{FLocalId}));
  // Someone who joins while we are still joining is simply there when Join returns.
  if (!Joining() && OnAddPlayer) {
    OnAddPlayer(id, name);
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
  FAwaitingAcks.erase(std::remove(FAwaitingAcks.begin(), FAwaitingAcks.end(), id),
                      FAwaitingAcks.end());
  if (FJoinStage == TJoinStage::Meshing && FAwaitingAcks.empty()) {
    FJoinStage = TJoinStage::Done;
  }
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
  if (!FHost || id != FHostId || FPlayers.empty()) {
    return;
  }
  // The host is gone. Everyone left holds the same list, so everyone picks the same successor:
  // the player with the lowest id, who has been in the session longest.
  FHostId = FPlayers.front().Id;
  if (FHostId == FLocalId) {
    FIsHost = true;
    FNextId = std::max(FNextId, FPlayers.back().Id + 1);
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
  FAnnouncements.erase(
      std::remove_if(FAnnouncements.begin(), FAnnouncements.end(),
                     [now](const TAnnouncement& a) { return now - a.Since >= AnnouncementTime; }),
      FAnnouncements.end());
}

void TSession::DeliverHeldMessages() {
  while (!FHeld.empty() && FHost) {
    const THeldMessage message = std::move(FHeld.front());
    FHeld.pop_front();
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
