#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "net/host_succession.h"
#include "net/log_rate_limit.h"
#include "net/session_enet.h"
#include "net/session_guid.h"
#include "net/session_info.h"
#include "net/session_link.h"
#include "net/session_protocol.h"
#include "net/session_roster.h"

struct _ENetAddress;
struct _ENetEvent;

namespace velmora {

// A peer-to-peer game session on the local network, over ENet.
//
// The host's word makes the roster: it gives every newcomer the next id (never one given before
// in the session) and tells everyone, in that order, who came and who left, so every peer lists
// the same entries in the same order whatever order links come up in.
//
// Peers also try to link to every other one (a full mesh) through one ENet host that listens on
// its own port; the joiner learns everyone's address from the host and connects to each,
// showing the token the host made for that pair, so nobody else can take its place. Where a
// link cannot be made (a firewall, a peer that never answers), messages go through the host,
// which every peer is linked to, and the joiner keeps trying (TMemberLink). So when the host
// leaves or dies the others mostly talk to each other already and simply agree that the player
// with the lowest id is the new host; a peer without a link to the new host has lost the
// session, the new host lets go of them and sends everyone its whole roster, which they adopt.
//
// Nothing runs in the background: Service() polls the network and raises every event on the
// calling thread. Open, Join and FindSessions block for a bounded time.
class TSession {
public:
  // The one service provider there is; the game looks for it by this name.
  static constexpr const char* ProviderName = "Internet TCP/IP Connection For DirectPlay";
  static constexpr uint16_t DefaultPort = 6331;
  static constexpr const char* DefaultApplicationId = "{00000000-0000-0000-0000-000000000000}";
  // Send to this id to reach every player but oneself.
  static constexpr TPlayerId AllPlayers = 0;
  static constexpr std::size_t MinMessageSize = 4;      // bytes
  static constexpr std::size_t MaxMessageSize = 65536;  // bytes
  static constexpr uint32_t DefaultSearchTime = 1000;   // ms
  static constexpr const char* DefaultBroadcastAddress = "255.255.255.255";
  static constexpr std::size_t DefaultPlayersPerAddress = 8;

  explicit TSession(const IClock& clock = SystemClock());
  // Leaves the session without raising events: whoever owned the handlers may be gone already.
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // --- Settings. The TCP/IP ones take effect when the provider is selected. ---
  std::string ApplicationId = DefaultApplicationId;  // sessions of other ids are never seen
  bool TcpIpEnabled = true;
  std::string TcpIpHostName;  // empty: search by broadcast; otherwise ask this host directly
  uint16_t TcpIpPort = 0;     // 0: DefaultPort
  // Where a broadcast search goes; read at each search.
  std::string BroadcastAddress = DefaultBroadcastAddress;
  // What the host lets in from one IP address at most (its own player aside); read at each join.
  std::size_t MaxPlayersPerAddress = DefaultPlayersPerAddress;
  // Players the host lets in, itself counted, up to MaxSessionPlayers; read at each join. A
  // dedicated host lowers it to the number its operator chose.
  std::size_t MaxPlayers = MaxSessionPlayers;

  // --- Events, all raised on the thread that calls Service, Open, Join, Send or Close. ---
  // A player came: remote players who join later, and the local player when Open or Join
  // succeeds. Players already there when one joins come without events (see Players()).
  std::function<void(TPlayerId id, const std::string& name)> OnAddPlayer;
  // A player left or was lost; it is still listed while the handler runs.
  std::function<void(TPlayerId id, const std::string& name)> OnDeletePlayer;
  // A message; fromId is the player the connection belongs to, whatever the payload claims.
  std::function<void(TPlayerId fromId, const uint8_t* data, std::size_t size)> OnMessage;
  // The session cannot go on (network failure, or the host dropped us); Close follows.
  std::function<void()> OnSessionLost;
  // Raised by Close when the session had been open.
  std::function<void()> OnClose;
  // What a host operator should know of: links that failed to prove themselves, relays
  // dropped for a member that reads too slowly. Standard error when not set.
  std::function<void(const std::string& line)> OnLog;

  // The installed service providers: exactly one, ProviderName.
  std::vector<std::string> Providers() const;
  // Takes the TCP/IP settings as they are now. Throws std::runtime_error for an unknown provider
  // or when TCP/IP is disabled.
  void SelectProvider(const std::string& name);

  // One search for open sessions of ApplicationId, waiting at most timeoutMs; the result is also
  // kept for Join. Empty when nobody answered.
  std::vector<TSessionInfo> FindSessions(uint32_t timeoutMs = DefaultSearchTime);

  // Hosts a new session on the selected port. On success the local player is the only player
  // and the host, and OnAddPlayer has been raised for it. Throws std::runtime_error.
  void Open(const std::string& sessionName, const std::string& playerName);
  // Joins the session of that name from the last search, blocking a few seconds at most. On
  // success the players already there are listed without events, then OnAddPlayer is raised for
  // the local player. Throws std::runtime_error when the session cannot be joined. It does not
  // wait for the links to the other members: until one is up, messages go through the host.
  void Join(const std::string& sessionName, const std::string& playerName);
  // Leaves the session: the player list empties, the host flag and local id stay as they were.
  void Close();

  // Queues a message for one player, or for everyone else with AllPlayers, reliably and in
  // order. A message to oneself is delivered to OnMessage before Send returns. Returns false
  // when the message is refused: session not open, or size outside MinMessageSize to
  // MaxMessageSize. A message nobody can receive is not reported.
  bool Send(TPlayerId toId, const void* data, std::size_t size);
  bool Send(TPlayerId toId, const std::vector<uint8_t>& message) { return Send(toId, message.data(), message.size()); }

  // Polls the network without blocking and raises the events; call once per loop pass.
  void Service();

  bool IsOpen() const { return FOpen; }
  bool IsHost() const { return FSuccession.Hosting(); }
  TPlayerId LocalPlayerId() const { return FLocalId; }
  // The player who hosts the session now (it changes when the host leaves); 0 before any.
  TPlayerId HostPlayerId() const { return FHostId; }
  // Above every id this peer ever saw given in the session.
  TPlayerId NextPlayerId() const { return FRoster.NextId(); }
  // The name of a listed player, the local one included; empty for an id nobody has.
  std::string PlayerName(TPlayerId id) const;
  std::size_t PlayerCount() const { return FRoster.Size(); }
  // In join order (ids grow with it), the local player and the host's cars included.
  std::vector<TSessionPlayer> Players() const;
  bool IsHostDriven(TPlayerId id) const;
  // Whether messages to that player go over a link of our own rather than through the host.
  bool HasDirectLink(TPlayerId id) const;
  // Bytes the host holds relayed to that player and not yet acknowledged.
  std::size_t RelayBacklog(TPlayerId id) const;
  // Bytes queued to that player on our own link that it has not acknowledged yet: what a
  // sender that must not run ahead of a slow reader waits on. 0 without a link.
  std::size_t UnsentBytes(TPlayerId id) const;
  // The host drops a member from the session, as if it had left: everyone hears it is gone.
  // False when we do not host or the id is ours, a host car's or nobody's.
  bool SendAway(TPlayerId id);

  // --- Cars no player drives (the host drives them). ---
  // Adds one to the roster of every peer with the next id, raising OnAddPlayer here and on every
  // other peer; returns its id, or 0 when we do not host, the session is closed or
  // MaxSessionPlayers such cars are there already.
  TPlayerId AddHostCar(const std::string& name);
  // Takes one out everywhere (OnDeletePlayer); false when we do not host or it is no host car.
  bool RemoveHostCar(TPlayerId id);

  // --- Test switches. ---
  // Refuses every link a member opens to us (the host's link stays), as a firewall that drops
  // members' incoming traffic does.
  bool RefuseMemberLinksForTesting = false;
  const std::string& SessionName() const { return FSessionName; }
  // The port this peer listens on; 0 while closed.
  uint16_t LocalPort() const;

private:
  // A connection that has not said who it is yet.
  struct TStranger {
    _ENetPeer* Peer = nullptr;
    uint32_t Since = 0;  // ticks
  };
  struct THeldMessage {
    TPlayerId From = 0;
    std::vector<uint8_t> Data;
  };
  // What the host holds relayed to one member: packets ENet has not let go of yet.
  struct TRelayBacklog {
    // Shared with the packets in flight, which take their bytes off when ENet frees them.
    std::shared_ptr<std::size_t> Bytes = std::make_shared<std::size_t>(0);
    bool Dropping = false;  // said so in the log; says so again when it ends
    std::size_t Dropped = 0;
  };
  enum class TJoinStage { Idle, Connecting, AwaitingWelcome, Done, Failed };

  static int InterceptDatagram(_ENetHost* host, _ENetEvent* event);

  TGuid RequireApplicationId() const;
  void RequireReadyToStart(const std::string& sessionName, const std::string& playerName) const;
  void CreateHost(uint16_t port, bool anyPortWhenTaken);
  void Shutdown();

  void PumpEvents(uint32_t waitMs);
  void HandleEvent(_ENetEvent& event);
  void HandleConnect(_ENetPeer* peer);
  void HandleDisconnect(_ENetPeer* peer, uint32_t reason);
  void HandlePacket(_ENetPeer* peer, const uint8_t* data, std::size_t size);
  void HandleWelcome(const uint8_t* data, std::size_t size);
  void HandleRefuse(const uint8_t* data, std::size_t size);
  void HandleHello(TStranger& stranger, const uint8_t* data, std::size_t size);
  void HandleMeshHello(TStranger& stranger, const uint8_t* data, std::size_t size);
  void HandleMeshAck(TPlayerId sender, const uint8_t* data, std::size_t size);
  void HandlePlayerJoined(TPlayerId sender, const uint8_t* data, std::size_t size);
  void HandlePlayerLeft(TPlayerId sender, const uint8_t* data, std::size_t size);
  void HandleApplication(TPlayerId sender, const uint8_t* data, std::size_t size);
  void HandleRelay(TPlayerId sender, const uint8_t* data, std::size_t size);
  void HandleHostCarAdded(TPlayerId sender, const uint8_t* data, std::size_t size);
  void HandleRoster(TPlayerId sender, const uint8_t* data, std::size_t size);
  void HandleRosterAck(TPlayerId sender, const uint8_t* data, std::size_t size);
  // A member says our taking over was wrong: it still hears the host we thought gone.
  void HandleTakeOverRefused(TPlayerId sender, const uint8_t* data, std::size_t size);
  // Whether the host we follow was heard from just now.
  bool HostHeardLately() const;
  // Members we host that we reach over links of our own.
  std::size_t ReachableMembers() const;
  void PerformSuccession(const std::vector<THostSuccession::TOrder>& orders);
  TRosterMessage RosterMessage() const;
  void Deliver(TPlayerId from, const uint8_t* data, std::size_t size);
  void AddListed(const TSessionPlayer& entry);
  // We took over as host: members we cannot reach go, and everyone hears our roster.
  void TakeOver();
  // The link is up: what waited for it goes now, in order.
  void LinkUp(TPlayerId id);
  // No link: what waited goes through the host, and so does everything after it.
  void RelayFromNowOn(TPlayerId id);
  void ServiceLinks();
  void StartLinkAttempt(TPlayerId id, TMemberLink& link);
  void SendToPlayer(TPlayerId id, const uint8_t* bytes, std::size_t size);
  // The players' names as a newcomer's welcome lists them.
  std::vector<std::string> PlayerNames() const;
  // Players the host reaches at that address.
  std::size_t PlayersFromAddress(uint32_t ip) const;
  // Makes room for a new connection, or says why it gets none.
  bool AdmitStranger(_ENetPeer* peer);
  // To the operator, at most as often as FLogLimit lets.
  void Log(const std::string& line);
  void AnswerDiscovery(const _ENetAddress& from, const uint8_t* data, std::size_t size);

  void DropPlayer(TPlayerId id, bool disconnect);
  void ForgetPlayer(TPlayerId id);
  void DropStranger(_ENetPeer* peer);
  void ExpireStrangers();
  void DeliverHeldMessages();
  void FailJoin(const std::string& reason);
  void SetHost(TPlayerId id);
  void LoseSession();
  bool Joining() const;

  void SendTo(_ENetPeer* peer, const std::vector<uint8_t>& data);
  // Through the host, to a member we have no link to.
  void SendRelayed(TPlayerId toId, const uint8_t* bytes, std::size_t size);
  void SendToMembers(const std::vector<uint8_t>& data, TPlayerId except);
  // The host passes a member's message on, holding at most MaxRelayBacklog for each target.
  void PassOnRelay(TPlayerId from, TPlayerId to, const std::vector<uint8_t>& payload);
  TMemberLink* FindLink(TPlayerId id);
  // The player whose link that connection is, 0 for none.
  TPlayerId FindPlayerByPeer(const _ENetPeer* peer) const;
  TStranger* FindStranger(const _ENetPeer* peer);

  const IClock& FClock;

  bool FProviderSelected = false;
  std::string FHostName;
  uint16_t FPort = DefaultPort;
  std::vector<TSessionInfo> FFound;

  TEnetHostPtr FHost;
  bool FOpen = false;
  // Who hosts, and whether the session can go on for us.
  THostSuccession FSuccession;
  TLogRateLimit FLogLimit;
  TGuid FApplicationId;
  TGuid FSessionId;
  std::string FSessionName;
  std::string FLocalName;
  // Kept after Close, as the roster is not.
  TPlayerId FLocalId = 0;
  TPlayerId FHostId = 0;
  TSessionRoster FRoster;
  // One for every other player (not the host's cars).
  std::map<TPlayerId, TMemberLink> FLinks;
  std::map<TPlayerId, TRelayBacklog> FRelayBacklogs;
  std::vector<TStranger> FStrangers;

  TJoinStage FJoinStage = TJoinStage::Idle;
  std::string FJoinError;
  _ENetPeer* FJoinHostPeer = nullptr;
  // Messages that came while Join was still linking up, delivered by the next Service; at most
  // MaxHeldData bytes of them, whatever a member sends meanwhile.
  std::deque<THeldMessage> FHeld;
  std::size_t FHeldSize = 0;  // bytes
};

}  // namespace velmora
