// The roster as the host tells it, and who hosts after the host goes (THostSuccession decides;
// this performs).

#include "net/session.h"

#include <enet/enet.h>

#include <algorithm>
#include <utility>

#include "net/session_limits.h"
#include "net/session_protocol.h"

namespace velmora {

using namespace session_detail;

namespace {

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

std::vector<TSessionPlayer> FromRosterMessage(const TRosterMessage& message) {
  std::vector<TSessionPlayer> entries;
  entries.reserve(message.Entries.size());
  for (const TRosterEntryMessage& entry : message.Entries) {
    entries.push_back(TSessionPlayer{entry.Id, entry.Name, entry.HostDriven});
  }
  return entries;
}

}  // namespace

void TSession::SetHost(const TPlayerId id) {
  FHostId = id;
  FRoster.SetHost(id);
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

}  // namespace velmora
