// Which body changes take effect: changes only, a few a second per player, the latest kept.

#include "net/car_type_gate.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using TChange = TCarTypeGate::TChange;
constexpr uint32_t Turn = TCarTypeGate::MinInterval;

TEST(CarTypeGateTest, TheSameBodyAgainTakesNoEffect) {
  TCarTypeGate gate;
  EXPECT_TRUE(gate.Offer(2, 1000002, 2, 0));
  for (uint32_t t = 1; t < 100; ++t) {
    EXPECT_FALSE(gate.Offer(2, 1000002, 2, t * Turn));
  }
  // The host passing the same change on is no change either.
  EXPECT_FALSE(gate.Offer(1, 1000002, 2, 100 * Turn));
  EXPECT_TRUE(gate.Due(1000 * Turn).empty());
}

TEST(CarTypeGateTest, AChangeWaitingForAPlayerWhoLeftNeverComes) {
  TCarTypeGate gate;
  EXPECT_TRUE(gate.Offer(2, 1000002, 1, 0));
  EXPECT_FALSE(gate.Offer(2, 1000002, 2, 1));  // waits for the next turn
  gate.Forget(2);
  EXPECT_TRUE(gate.Due(10 * Turn).empty());
}

TEST(CarTypeGateTest, AFloodOfChangesTakesEffectAFewTimesASecondEndingOnTheLastOne) {
  TCarTypeGate gate;
  std::size_t taken = 0;
  int32_t body = 0;
  // 1,000 alternating bodies within one second.
  for (uint32_t t = 0; t < 1000; ++t) {
    if (gate.Offer(2, 1000002, 1 + static_cast<int32_t>(t % 2), t)) {
      ++taken;
      body = 1 + static_cast<int32_t>(t % 2);
    }
    for (const TChange& change : gate.Due(t)) {
      ++taken;
      body = change.CarType;
    }
  }
  EXPECT_LE(taken, 1000 / Turn + 1);
  // The last body said (a van) comes in its turn, once.
  const std::vector<TChange> last = gate.Due(999 + Turn);
  if (body != 2) {
    EXPECT_EQ(last, (std::vector<TChange>{{1000002, 2}}));
  } else {
    EXPECT_TRUE(last.empty());
  }
  EXPECT_TRUE(gate.Due(999 + 10 * Turn).empty());
}

TEST(CarTypeGateTest, PlayersHaveTurnsOfTheirOwn) {
  TCarTypeGate gate;
  EXPECT_TRUE(gate.Offer(2, 1000002, 2, 0));
  EXPECT_TRUE(gate.Offer(3, 1000003, 3, 1));
  EXPECT_FALSE(gate.Offer(2, 1000002, 3, 2));
  // Back to the body it has before its turn: nothing waits any more.
  EXPECT_FALSE(gate.Offer(2, 1000002, 2, 3));
  EXPECT_TRUE(gate.Due(Turn * 2).empty());
  gate.Clear();
  EXPECT_TRUE(gate.Offer(2, 1000002, 2, 4));
}

}  // namespace
}  // namespace velmora
