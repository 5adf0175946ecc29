#include "net/host_succession.h"

#include <algorithm>
#include <utility>

namespace velmora {

void THostSuccession::Reset(const bool hosting) {
  FPhase = TSuccessionPhase::Settled;
  FReason = "";
  FHosting = hosting;
  FTakeOverDue = false;
  FSince = 0;
  FClaimer = 0;
  FClaimedAt = 0;
  FRefusers.clear();
}

std::vector<THostSuccession::TOrder> THostSuccession::HostGone(const TPlayerId next,
                                                               const TPlayerId localId,
                                                               const bool linkedToNext,
                                                               const uint32_t now) {
  if (next == 0 || FPhase == TSuccessionPhase::CutOff) {
    return {};
  }
  FClaimer = 0;
  if (FPhase == TSuccessionPhase::AwaitingHost) {
    // The one we elected went before it took over: we cannot tell who leads the others now.
    Cut("the new host left before it sent its roster");
    return {};
  }
  FSince = now;
  if (next == localId) {
    // Performed by the next Tick: the host's departure is still being handled.
    FHosting = true;
    FTakeOverDue = true;
    FRefusers.clear();
    FPhase = TSuccessionPhase::TookOver;
    return {};
  }
  if (!linkedToNext) {
    // Nobody else passes our messages on: we cannot play on with the others.
    Cut("no link of our own to the new host");
    return {};
  }
  FPhase = TSuccessionPhase::AwaitingHost;
  // Its roster may have come before we agreed it was host; it sends it again when asked.
  return {TOrder{TAction::AskRoster, next}};
}

bool THostSuccession::RosterCame(const TPlayerId sender, const TPlayerId host,
                                 const bool hostHeardLately, const uint32_t now) {
  if (FHosting || FPhase == TSuccessionPhase::CutOff) {
    return false;
  }
  if (sender != host) {
    // It thinks our host gone, but if we hear it, its link to the host broke, not the host:
    // told so, it gives up instead of splitting the session. If we do not hear the host either,
    // we wait until we notice ourselves, and then follow whoever we elect.
    if (FPhase == TSuccessionPhase::Settled && hostHeardLately && FClaimer == 0) {
      FClaimer = sender;
      FClaimedAt = now;
    }
    return false;
  }
  FPhase = TSuccessionPhase::Settled;
  return true;
}

void THostSuccession::Excluded() {
  Cut("the host left us out of the session");
}

void THostSuccession::Cut(const char* reason) {
  if (FPhase != TSuccessionPhase::CutOff) {
    FPhase = TSuccessionPhase::CutOff;
    FReason = reason;
  }
}

void THostSuccession::RefusalCame(const TPlayerId sender, const std::size_t reachable,
                                  const uint32_t now) {
  if (FPhase != TSuccessionPhase::TookOver || now - FSince >= TakeOverContestTime) {
    return;
  }
  FRefusers.insert(sender);
  // One member's word proves nothing; most of those we reach saying so means the old host
  // still leads them, and it is our link to it that broke.
  if (2 * FRefusers.size() > reachable) {
    Cut("most players still hear the host we took over from: our link to it broke");
  }
}

void THostSuccession::MemberGone(const TPlayerId id) {
  FRefusers.erase(id);
  if (FClaimer == id) {
    FClaimer = 0;
  }
}

std::vector<THostSuccession::TOrder> THostSuccession::Tick(const TPlayerId host,
                                                           const bool hostHeardLately,
                                                           const uint32_t now) {
  std::vector<TOrder> orders;
  switch (FPhase) {
    case TSuccessionPhase::CutOff:
      return orders;
    case TSuccessionPhase::TookOver:
      if (FTakeOverDue) {
        FTakeOverDue = false;
        orders.push_back(TOrder{TAction::TakeOver, 0});
      } else if (now - FSince >= TakeOverContestTime) {
        FPhase = TSuccessionPhase::Settled;
        FRefusers.clear();
      }
      return orders;
    case TSuccessionPhase::AwaitingHost:
      if (now - FSince >= HostConfirmTime) {
        // The one we elected never took over: the others went on without us.
        Cut("the new host sent no roster in time");
      }
      return orders;
    case TSuccessionPhase::Settled:
      break;
  }
  if (FClaimer != 0 && now - FClaimedAt >= ClaimCheckTime) {
    const TPlayerId claimer = std::exchange(FClaimer, 0);
    if (claimer != host && hostHeardLately) {
      orders.push_back(TOrder{TAction::RefuseClaim, claimer});
    }
  }
  return orders;
}

}  // namespace velmora
