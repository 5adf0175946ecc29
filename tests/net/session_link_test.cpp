// One member's link, by the clock: held messages while it may still come, the host's path when
// it does not, and attempts again at growing intervals while it is not up.

#include "net/session_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velmora {
namespace {

TMemberLink Opener(const uint32_t now) {
  TMemberLink link(now, true);
  link.HasToken = true;
  return link;
}

TEST(MemberLinkTest, HoldsMessagesUntilTheLinkComesThenSendsThemInOrder) {
  TMemberLink link(0, false);
  const uint8_t a[] = {1, 2, 3, 4};
  const uint8_t b[] = {5, 6, 7, 8};
  ASSERT_TRUE(link.Hold(a, sizeof a));
  ASSERT_TRUE(link.Hold(b, sizeof b));
  EXPECT_FALSE(link.WaitOver(TMemberLink::WaitTime - 1));
  link.Up();
  EXPECT_EQ(link.Path(), TLinkPath::Direct);
  const auto held = link.TakeHeld();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0][0], 1);
  EXPECT_EQ(held[1][0], 5);
}

TEST(MemberLinkTest, GivesUpWaitingAfterItsTimeOrItsBound) {
  TMemberLink late(0, false);
  EXPECT_TRUE(late.WaitOver(TMemberLink::WaitTime));
  late.GiveUpWaiting(TMemberLink::WaitTime);
  EXPECT_EQ(late.Path(), TLinkPath::Relayed);
  EXPECT_FALSE(late.WaitOver(TMemberLink::WaitTime * 2));

  TMemberLink full(0, false);
  const std::vector<uint8_t> big(TMemberLink::MaxHeldData / 2, 9);
  EXPECT_TRUE(full.Hold(big.data(), big.size()));
  EXPECT_TRUE(full.Hold(big.data(), big.size()));
  EXPECT_FALSE(full.Hold(big.data(), 1));
}

TEST(MemberLinkTest, AnOpenerTriesAgainAtGrowingIntervalsWhileThereIsNoLink) {
  TMemberLink link = Opener(0);
  EXPECT_TRUE(link.Attempting());
  EXPECT_FALSE(link.RetryDue(0));
  // The first attempt was turned away (the member had not heard of us yet): soon again, and
  // the link is still awaited, not relayed.
  link.Down(10);
  EXPECT_EQ(link.Path(), TLinkPath::Pending);
  uint32_t due = 10 + TMemberLink::FirstRetryDelay;
  uint32_t delay = TMemberLink::FirstRetryDelay;
  for (int attempt = 0; attempt < 10; ++attempt) {
    EXPECT_FALSE(link.RetryDue(due - 1)) << attempt;
    ASSERT_TRUE(link.RetryDue(due)) << attempt;
    link.RetryStarted();
    EXPECT_FALSE(link.RetryDue(due + 100000)) << "one attempt at a time";
    link.Down(due);
    delay = std::min(delay * 2, TMemberLink::MaxRetryDelay);
    due += delay;
  }
  EXPECT_EQ(link.RetryDelay(), TMemberLink::MaxRetryDelay);
  // The wait ran out long ago: relayed meanwhile, still tried.
  link.GiveUpWaiting(due);
  EXPECT_EQ(link.Path(), TLinkPath::Relayed);
  EXPECT_TRUE(link.RetryDue(due));
}

TEST(MemberLinkTest, ALinkThatWentIsTriedAgainSoonAndNeverByTheSideThatDidNotOpenIt) {
  TMemberLink opener = Opener(0);
  opener.Up();
  opener.Down(5000);
  EXPECT_EQ(opener.Path(), TLinkPath::Relayed);
  EXPECT_TRUE(opener.RetryDue(5000 + TMemberLink::FirstRetryDelay));

  TMemberLink other(0, false);
  other.HasToken = true;
  other.Up();
  other.Down(5000);
  EXPECT_EQ(other.Path(), TLinkPath::Relayed);
  EXPECT_FALSE(other.RetryDue(100000));

  // Without the host's token there is nothing to show: no attempt is worth making.
  TMemberLink untokened(0, true);
  untokened.Down(0);
  EXPECT_FALSE(untokened.RetryDue(100000));
}

}  // namespace
}  // namespace velmora
