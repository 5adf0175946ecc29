#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "net/session_roster.h"

namespace velmora {

// Who hosts the session after the host goes, decided in one place.
//
// Every peer holds mostly the same roster, so when the host goes each picks the same successor
// (the lowest id left). The successor takes over and sends everyone its roster; the others
// wait for that roster and follow nobody else meanwhile. A peer that cannot reach the one it
// elected, or whose elected host goes before it spoke, is cut off.
//
// No single member's message may end the session: a member that claims to host while the host
// we follow is still heard is told so (and nothing else happens), and a new host gives up only
// when most of the members it reaches say they still hear the old one, as a broken link of ours
// (and not a hostile member) would make them.
//
// Only ids, times and what the session sees of its links go in, so it is tested without
// sockets; the session owns the connections and performs the actions that come out.
enum class TSuccessionPhase {
  Settled,       // we host, or follow a host that spoke
  AwaitingHost,  // we elected a new host and wait for its roster
  TookOver,      // we host since the old host went, and listen for members that still hear it
  CutOff,        // the session cannot go on for us
};

class THostSuccession {
public:
  // How long a member waits for the new host it elected to send its roster; the new host needs
  // as long as the member did to notice the old one gone.
  static constexpr uint32_t HostConfirmTime = 10000;  // ms
  // How long a member waits before it contests a claim to have taken over: a host that was
  // only leaving is gone by then.
  static constexpr uint32_t ClaimCheckTime = 1000;  // ms
  // For this long after taking over, a new host listens to members that still hear the old one.
  static constexpr uint32_t TakeOverContestTime = 15000;  // ms

  enum class TAction {
    TakeOver,     // we host now: let go of members we cannot reach, send everyone our roster
    AskRoster,    // ask Player, the host we elected, for its roster
    RefuseClaim,  // tell Player it does not host: we still hear ours
  };
  struct TOrder {
    TAction Action;
    TPlayerId Player = 0;
    bool operator==(const TOrder&) const = default;
  };

  // One reset for every start and end: Open (hosting), Join and Close.
  void Reset(bool hosting);

  TSuccessionPhase Phase() const { return FPhase; }
  bool Hosting() const { return FHosting; }
  bool CutOff() const { return FPhase == TSuccessionPhase::CutOff; }
  // Why we are cut off, for the log; empty while we are not.
  const char* CutOffReason() const { return CutOff() ? FReason : ""; }

  // The host we followed is gone and the roster elects next (0: nobody is left). linkedToNext:
  // we have a link of our own to it.
  std::vector<TOrder> HostGone(TPlayerId next, TPlayerId localId, bool linkedToNext,
                               uint32_t now);
  // A roster from sender, which names itself host; host is the one we follow. True when it
  // speaks for the session and is to be adopted.
  bool RosterCame(TPlayerId sender, TPlayerId host, bool hostHeardLately, uint32_t now);
  // The host tells us we are out of the session (it left us out of its roster, or says we left).
  void Excluded();
  // A member says we do not host: it still hears the host we took over from. reachable: the
  // members we host that we reach over links of our own now, sender among them.
  void RefusalCame(TPlayerId sender, std::size_t reachable, uint32_t now);
  // A member left: its refusal no longer counts.
  void MemberGone(TPlayerId id);
  // Once per service pass: what is due now.
  std::vector<TOrder> Tick(TPlayerId host, bool hostHeardLately, uint32_t now);

private:
  void Cut(const char* reason);

  TSuccessionPhase FPhase = TSuccessionPhase::Settled;
  const char* FReason = "";
  bool FHosting = false;
  bool FTakeOverDue = false;
  uint32_t FSince = 0;  // ticks: when we elected, or took over
  // A member that claimed to host while ours still answered, and since when.
  TPlayerId FClaimer = 0;
  uint32_t FClaimedAt = 0;  // ticks
  // Members that told us, since we took over, that they still hear the old host.
  std::set<TPlayerId> FRefusers;
};

}  // namespace velmora
