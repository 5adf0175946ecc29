/*
 * Checks the random generator for repeatability, range and evenness. Randomize sets the state that
 * Random and RandomFloat draw from, so tests that compare or measure draws seed it first. Fixed
 * seeds also make the statistical checks give the same result on each run.
 */
#include "common/random.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace velmora {
namespace {

std::vector<int32_t> Draw(int count, int32_t n) {
  std::vector<int32_t> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(Random(n));
  }
  return values;
}

TEST(RandomTest, SameSeedReplaysTheSameSequence) {
  Randomize(1234);
  const std::vector<int32_t> first = Draw(100, 1000);
  Randomize(1234);
  EXPECT_EQ(Draw(100, 1000), first);
  Randomize(1235);  // a neighbouring seed, as consecutive tick counts give
  EXPECT_NE(Draw(100, 1000), first);
}

TEST(RandomTest, RandomizeFromUsesTheTickCount) {
  TManualClock clock(987654);
  RandomizeFrom(clock);
  const double fromClock = RandomFloat();
  Randomize(987654);
  EXPECT_EQ(RandomFloat(), fromClock);
}

TEST(RandomTest, ValuesStayInRangeAndCoverIt) {
  Randomize(42);
  constexpr int Draws = 20000;
  std::array<int, 10> buckets{};
  for (int i = 0; i < Draws; ++i) {
    const int32_t value = Random(10);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 10);
    // The ASSERTs above end the test before a bad value could index outside the array.
    ++buckets[static_cast<std::size_t>(value)];
  }
  // The margin is 300, so 1700 to 2300 passes; the standard deviation is only about 42.
  for (const int count : buckets) {
    // Expected 2000 each; a sound generator stays well within 15 %.
    EXPECT_NEAR(count, Draws / 10, Draws / 10 * 15 / 100);
  }

  double sum = 0.0;
  for (int i = 0; i < Draws; ++i) {
    const double value = RandomFloat();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    sum += value;
  }
  EXPECT_NEAR(sum / Draws, 0.5, 0.02);

  // The largest possible range would expose an overflow in the scaling.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_LT(Random(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
  }
  EXPECT_EQ(Random(1), 0);
}

TEST(RandomTest, EmptyOrNegativeRangeGivesZero) {
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  // The minimum has no positive counterpart in int32_t, so negating it would overflow.
  EXPECT_EQ(Random(std::numeric_limits<int32_t>::min()), 0);
}

}  // namespace
}  // namespace velmora
