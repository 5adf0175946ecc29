// The operator's log by the clock: a burst goes out, then a line a second, and the line after a
// silence says how many were left out.

#include "net/log_rate_limit.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LogRateLimitTest, ABurstThenALineASecondAndTheCountOfTheRest) {
  TLogRateLimit limit;
  const uint32_t start = 4000000000u;  // the tick count wraps soon after; so must the limit
  for (std::size_t i = 0; i < TLogRateLimit::Burst; ++i) {
    EXPECT_TRUE(limit.Admit(start)) << i;
  }
  for (int i = 0; i < 1000; ++i) {
    EXPECT_FALSE(limit.Admit(start + TLogRateLimit::LineTime - 1));
  }
  EXPECT_TRUE(limit.Admit(start + TLogRateLimit::LineTime));
  EXPECT_EQ(limit.TakeLeftOut(), 1000u);
  EXPECT_EQ(limit.TakeLeftOut(), 0u);
  EXPECT_FALSE(limit.Admit(start + TLogRateLimit::LineTime));

  // A long silence earns a burst again, no more.
  const uint32_t later = start + 3600u * 1000u;
  for (std::size_t i = 0; i < TLogRateLimit::Burst; ++i) {
    EXPECT_TRUE(limit.Admit(later)) << i;
  }
  EXPECT_FALSE(limit.Admit(later));
}

}  // namespace
}  // namespace velmora
