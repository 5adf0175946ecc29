// Joining a session, and the connections that have not said who they are yet.

#include "net/session.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "common/content_hash.h"
#include "net/player_name_suffix.h"
#include "net/session_limits.h"
#include "net/session_protocol.h"

namespace velmora {

using namespace session_detail;

std::string session_detail::RefuseText(const TRefuseReason reason) {
  switch (reason) {
    case TRefuseReason::WrongApplication:
      return "the session belongs to another game";
    case TRefuseReason::WrongVersion:
      return "the host runs another version of the game";
    case TRefuseReason::NotHost:
      return "that peer no longer hosts the session";
    case TRefuseReason::Full:
      // A host may keep fewer places than a session holds (a dedicated host's own limit).
      return "session full";
    case TRefuseReason::Busy:
      return "the host is busy with too many connections from this address; try again";
    case TRefuseReason::AddressFull:
      return "too many players from your address are in the session already";
  }
  return "refused";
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

bool TSession::Joining() const {
  return FJoinStage != TJoinStage::Idle;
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
  // The host gave us the same suffix, from the same list, if our name was taken.
  std::vector<std::string> taken;
  for (const TSessionPlayer& player : present) taken.push_back(player.Name);
  FLocalName = UniquePlayerName(FLocalName, taken);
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
  } else if (!IsValidPlayerId(FRoster.NextId()) || FRoster.PlayerCount() >= std::min(MaxPlayers, MaxSessionPlayers)) {
    refusal = TRefuseReason::Full;
  } else if (PlayersFromAddress(peer->address.host) >= MaxPlayersPerAddress) {
    // One machine (or one hostile program) must not fill the places real players are kept for.
    refusal = TRefuseReason::AddressFull;
  }
  if (refusal) {
    SendTo(peer, EncodeRefuse(TRefuseMessage{*refusal}));
    enet_peer_disconnect_later(peer, 0);
    DropStranger(peer);
    return;
  }

  const std::string name = UniquePlayerName(hello->PlayerName, PlayerNames());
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
           EncodePlayerJoined(TPlayerJoinedMessage{id, name, token}));
  }
  DropStranger(peer);
  FLinks.emplace(id, TMemberLink::Established(FClock.TickCount(), peer));
  AddListed(TSessionPlayer{id, name, false});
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

void TSession::FailJoin(const std::string& reason) {
  if (FJoinError.empty()) {
    FJoinError = reason;
  }
  FJoinStage = TJoinStage::Failed;
}

TSession::TStranger* TSession::FindStranger(const _ENetPeer* peer) {
  const auto it = std::find_if(FStrangers.begin(), FStrangers.end(),
                               [peer](const TStranger& s) { return s.Peer == peer; });
  return it == FStrangers.end() ? nullptr : &*it;
}

std::vector<std::string> TSession::PlayerNames() const {
  std::vector<std::string> names;
  for (const TSessionPlayer& player : FRoster.Entries()) {
    if (!player.HostDriven) names.push_back(player.Name);
  }
  return names;
}

std::size_t TSession::PlayersFromAddress(const uint32_t ip) const {
  return static_cast<std::size_t>(std::count_if(FLinks.begin(), FLinks.end(), [ip](const auto& l) {
    return l.second.Peer != nullptr && l.second.Peer->address.host == ip;
  }));
}

}  // namespace velmora
