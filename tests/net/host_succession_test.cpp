// Who hosts after the host goes, by the clock and without sockets: sequences of departures,
// rosters, claims and refusals, each with the phase it ends in and the orders it gave. We are
// player 2 throughout; player 1 hosted first.

#include "net/host_succession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using TAction = THostSuccession::TAction;
using TOrder = THostSuccession::TOrder;
using TPhase = TSuccessionPhase;

// Plays timed events into THostSuccession and compares the phase, the orders and the adopted
// rosters with what each sequence should give. A session starts with Reset. HostGone and Tick
// return orders for the caller to carry out, RosterCame answers whether the roster is adopted, and
// refusals, departures and exclusion only change the state inside. Time comes in with the calls as
// milliseconds, so no test waits, and steps must be listed in time order. The first test runs a
// table of sequences, the second checks that Reset leaves nothing behind.
constexpr TPlayerId Local = 2;

// One event for the succession. The fields change their meaning with Kind, so steps are built with
// the helpers below, which put each argument in the right place.
struct TStep {
  enum TKind { HostGone, Roster, Refusal, MemberGone, Excluded, Tick } Kind;
  uint32_t At = 0;  // ms
  // HostGone: the elected one; Roster: the sender; Refusal and MemberGone: the member.
  TPlayerId Player = 0;
  // HostGone: linked to it; Roster and Tick: the host we follow was heard lately.
  bool Flag = false;
  TPlayerId Host = 0;         // Roster and Tick: the host we follow
  std::size_t Reachable = 0;  // Refusal: members we reach
};

TStep Gone(uint32_t at, TPlayerId next, bool linked = true) {
  return {TStep::HostGone, at, next, linked};
}
// The order here differs from the fields: heard goes into Flag, which stands before Host.
TStep RosterFrom(uint32_t at, TPlayerId sender, TPlayerId host, bool heard) {
  return {TStep::Roster, at, sender, heard, host};
}
TStep Refused(uint32_t at, TPlayerId sender, std::size_t reachable) {
  return {TStep::Refusal, at, sender, false, 0, reachable};
}
TStep Left(uint32_t at, TPlayerId id) { return {TStep::MemberGone, at, id}; }
TStep Out(uint32_t at) { return {TStep::Excluded, at}; }
// A tick comes from no player, so Player is filled with 0 and the test never passes it on.
TStep TickAt(uint32_t at, TPlayerId host, bool heard = true) {
  return {TStep::Tick, at, 0, heard, host};
}

struct TCase {
  std::string Name;
  bool Hosting;
  std::vector<TStep> Steps;
  TPhase Phase;
  // Being cut off does not end hosting: a member that took over and was then refused by most is in
  // phase CutOff with this still true.
  bool HostingAfter;
  std::vector<TOrder> Orders;
  std::vector<bool> Adopted = {};  // one for every roster, in order
};

// The bounds come from the class itself, so steps can stand 1 ms before a bound and right on it,
// whatever its length.
constexpr uint32_t Confirm = THostSuccession::HostConfirmTime;
constexpr uint32_t Claim = THostSuccession::ClaimCheckTime;
// Counts from the old host's departure, not from the tick that took over: with Gone at 100 and the
// take-over at 110, the phase is already Settled at 100 + Contest.
constexpr uint32_t Contest = THostSuccession::TakeOverContestTime;

// A take-over concerns ourselves, so the order names no other player and carries 0.
const TOrder TakeOver{TAction::TakeOver, 0};

// Refusals cut us off when the different members refusing are more than half of those we reach.
// Two of three or one of one is enough; one of two is not, even if that member refuses three
// times. A refuser that leaves is taken out of the count: after 3 refused and left, 4 refusing
// with two reachable is again one of two.
std::vector<TCase> Cases() {
  return {
      {"we succeed: the take-over waits for the next pass",
       false, {Gone(100, Local), TickAt(110, Local), TickAt(120, Local)},
       TPhase::TookOver, true, {TakeOver}},
      {"another succeeds: we ask it for its roster and adopt it",
       false, {Gone(100, 3), RosterFrom(200, 3, 3, false)},
       TPhase::Settled, false, {{TAction::AskRoster, 3}}, {true}},
      {"the elected one never speaks: cut off",
       false, {Gone(100, 3), TickAt(100 + Confirm - 1, 3), TickAt(100 + Confirm, 3)},
       TPhase::CutOff, false, {{TAction::AskRoster, 3}}},
      {"no link to the elected one: cut off at once",
       false, {Gone(100, 3, false)}, TPhase::CutOff, false, {}},
      {"the elected one goes before it spoke: cut off",
       false, {Gone(100, 3), Gone(200, 4)}, TPhase::CutOff, false, {{TAction::AskRoster, 3}}},
      {"the elected one goes after it spoke: the next is elected",
       false, {Gone(100, 3), RosterFrom(200, 3, 3, false), Gone(300, 4)},
       TPhase::AwaitingHost, false, {{TAction::AskRoster, 3}, {TAction::AskRoster, 4}}, {true}},
      {"nobody left to elect: nothing changes",
       false, {Gone(100, 0)}, TPhase::Settled, false, {}},
      {"a roster from anyone but the elected one is not adopted",
       false, {Gone(100, 3), RosterFrom(200, 4, 3, false), TickAt(200 + Claim, 3, false)},
       TPhase::AwaitingHost, false, {{TAction::AskRoster, 3}}, {false}},
      {"a claim while our host is heard is refused a moment later",
       false, {RosterFrom(100, 4, 1, true), TickAt(100 + Claim - 1, 1), TickAt(100 + Claim, 1),
               TickAt(100 + 2 * Claim, 1)},
       TPhase::Settled, false, {{TAction::RefuseClaim, 4}}, {false}},
      {"a claim while our host is not heard is left alone",
       false, {RosterFrom(100, 4, 1, false), TickAt(100 + Claim, 1, false)},
       TPhase::Settled, false, {}, {false}},
      {"a claimer that became our host is not refused",
       false, {RosterFrom(100, 3, 1, true), Gone(150, 3), RosterFrom(200, 3, 3, true),
               TickAt(100 + Claim, 3)},
       TPhase::Settled, false, {{TAction::AskRoster, 3}}, {false, true}},
      {"a claimer that left is not refused",
       false, {RosterFrom(100, 4, 1, true), Left(200, 4), TickAt(100 + Claim, 1)},
       TPhase::Settled, false, {}, {false}},
      {"the host that opened the session ignores refusals",
       true, {Refused(100, 3, 1), Refused(110, 4, 2)}, TPhase::Settled, true, {}},
      {"one member of two refusing proves nothing",
       false, {Gone(100, Local), TickAt(110, Local), Refused(120, 4, 2), Refused(130, 4, 2),
               Refused(140, 4, 2)},
       TPhase::TookOver, true, {TakeOver}},
      {"most members refusing: our link to the old host broke",
       false, {Gone(100, Local), TickAt(110, Local), Refused(120, 3, 3), Refused(130, 4, 3)},
       TPhase::CutOff, true, {TakeOver}},
      {"the only member left refusing: we leave",
       false, {Gone(100, Local), TickAt(110, Local), Refused(120, 3, 1)},
       TPhase::CutOff, true, {TakeOver}},
      {"a refuser that left no longer counts",
       false, {Gone(100, Local), TickAt(110, Local), Refused(120, 3, 3), Left(130, 3),
               Refused(140, 4, 2)},
       TPhase::TookOver, true, {TakeOver}},
      {"refusals after the contest time are ignored",
       false, {Gone(100, Local), TickAt(110, Local), TickAt(100 + Contest, Local),
               Refused(100 + Contest, 3, 1)},
       TPhase::Settled, true, {TakeOver}},
      {"a refusal before we took over is ignored",
       false, {Refused(50, 3, 1), Gone(100, Local), TickAt(110, Local), Refused(120, 4, 3)},
       TPhase::TookOver, true, {TakeOver}},
      {"the host leaves us out: cut off, and nothing more is ordered",
       false, {Out(100), Gone(200, 3), RosterFrom(300, 3, 3, false), TickAt(400, 3)},
       TPhase::CutOff, false, {}, {false}},
      {"a new host adopts no roster",
       false, {Gone(100, Local), TickAt(110, Local), RosterFrom(200, 3, 3, true)},
       TPhase::TookOver, true, {TakeOver}, {false}},
  };
}

TEST(HostSuccessionTest, SequencesEndInTheirPhaseWithTheirOrders) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    // Each case gets a succession of its own, so no case depends on the ones before it.
    THostSuccession succession;
    succession.Reset(c.Hosting);
    // Orders from all steps go into one list, so a case fixes their sequence and number but not
    // which step gave them.
    std::vector<TOrder> orders;
    std::vector<bool> adopted;
    const auto add = [&orders](const std::vector<TOrder>& more) {
      orders.insert(orders.end(), more.begin(), more.end());
    };
    for (const TStep& step : c.Steps) {
      switch (step.Kind) {
        case TStep::HostGone:
          // When another member is elected this returns the order to ask it for its roster; when
          // we are, the take-over comes from the next Tick instead.
          add(succession.HostGone(step.Player, Local, step.Flag, step.At));
          break;
        case TStep::Roster:
          // Every answer is kept, false ones too, so a case needs one entry in Adopted for each
          // roster it sends.
          adopted.push_back(succession.RosterCame(step.Player, step.Host, step.Flag, step.At));
          break;
        case TStep::Refusal:
          // The number of members reached comes from the caller each time, so a step must give the
          // count as it stands at that moment, after any departures.
          succession.RefusalCame(step.Player, step.Reachable, step.At);
          break;
        case TStep::MemberGone:
          succession.MemberGone(step.Player);
          break;
        case TStep::Excluded:
          succession.Excluded();
          break;
        case TStep::Tick:
          add(succession.Tick(step.Host, step.Flag, step.At));
          break;
      }
    }
    EXPECT_EQ(succession.Phase(), c.Phase);
    // Whoever is cut off can say why in the log.
    EXPECT_EQ(std::string(succession.CutOffReason()).empty(), c.Phase != TPhase::CutOff);
    EXPECT_EQ(succession.Hosting(), c.HostingAfter);
    // Orders are compared as a whole, so a repeated one fails the case: a claim still standing at
    // 100 + 2 * Claim must not be refused a second time.
    EXPECT_EQ(orders, c.Orders);
    EXPECT_EQ(adopted, c.Adopted);
  }
}

// Runs one object through two sessions. The first ends with a take-over and a cut-off, so that
// phase, hosting and counted refusals all have something to clear.
TEST(HostSuccessionTest, OneResetStartsEverySessionAfresh) {
  THostSuccession succession;
  succession.Reset(false);
  succession.HostGone(Local, Local, true, 100);
  succession.Tick(Local, true, 110);
  // The only member we reach refuses, one of one, which cuts us off at once.
  succession.RefusalCame(3, 1, 120);
  // Without the cut-off the checks after the second Reset would prove little, so the test stops
  // here if it did not happen.
  ASSERT_TRUE(succession.CutOff());

  succession.Reset(false);
  EXPECT_EQ(succession.Phase(), TPhase::Settled);
  EXPECT_FALSE(succession.Hosting());
  // Nothing of the last session is left over: no take-over due, no refusal counted.
  EXPECT_TRUE(succession.Tick(1, true, 130).empty());
  succession.HostGone(Local, Local, true, 200);
  // The same events order a take-over again, so the cut-off of the first session does not silence
  // the second.
  EXPECT_EQ(succession.Tick(Local, true, 210), std::vector<TOrder>{TakeOver});
  // One refusal among three reachable members is no majority, so a fresh session stays connected.
  succession.RefusalCame(3, 3, 220);
  EXPECT_FALSE(succession.CutOff());
}

}  // namespace
}  // namespace velmora
