#include "common/clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

TEST(ManualClockTest, BothReadingsMoveTogether) {
  TManualClock clock(1000);
  EXPECT_EQ(clock.TickCount(), 1000u);
  EXPECT_DOUBLE_EQ(clock.Seconds(), 1.0);

  clock.Advance(250);
  EXPECT_EQ(clock.TickCount(), 1250u);
  EXPECT_DOUBLE_EQ(clock.Seconds(), 1.25);

  // Sub-millisecond steps show in Seconds at once and in the tick count once they add up.
  clock.AdvanceSeconds(0.0004);
  EXPECT_EQ(clock.TickCount(), 1250u);
  EXPECT_NEAR(clock.Seconds(), 1.2504, 1e-12);
  clock.AdvanceSeconds(0.0007);
  EXPECT_EQ(clock.TickCount(), 1251u);
  EXPECT_NEAR(clock.Seconds(), 1.2511, 1e-12);

  clock.SetTickCount(5);
  EXPECT_EQ(clock.TickCount(), 5u);
  EXPECT_DOUBLE_EQ(clock.Seconds(), 0.005);
}

TEST(ManualClockTest, TickCountWrapsWhileSecondsKeepsGrowing) {
  TManualClock clock;
  clock.SetTickCount(0xFFFFFFF0u);
  const double before = clock.Seconds();
  clock.Advance(0x20);
  EXPECT_EQ(clock.TickCount(), 0x10u);
  EXPECT_NEAR(clock.Seconds() - before, 0.032, 1e-6);
}

TEST(ManualClockTest, IgnoresStepsBackwardsOrNotANumber) {
  TManualClock clock(100);
  clock.AdvanceSeconds(-1.0);
  clock.AdvanceSeconds(std::numeric_limits<double>::quiet_NaN());
  clock.AdvanceSeconds(std::numeric_limits<double>::infinity());
  EXPECT_EQ(clock.TickCount(), 100u);
  EXPECT_DOUBLE_EQ(clock.Seconds(), 0.1);
}

// Both readings of the real clock come from the same monotonic source, so a tick count taken
// from Seconds() lies between two tick counts read around it (give or take the 1 ms that
// floating-point conversion may cost). Unsigned differences keep this true across the wrap.
TEST(SystemClockTest, ReadingsAgreeWithEachOther) {
  const IClock& clock = SystemClock();
  const uint32_t low = clock.TickCount() - 1;
  const double seconds = clock.Seconds();
  const uint32_t high = clock.TickCount() + 1;
  const uint32_t fromSeconds = static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000.0));
  EXPECT_LE(fromSeconds - low, high - low);

  const double later = clock.Seconds();
  EXPECT_LE(seconds, later);
  EXPECT_EQ(&SystemClock(), &clock);
}

}  // namespace
}  // namespace velmora
