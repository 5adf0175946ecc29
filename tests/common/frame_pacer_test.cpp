#include "common/frame_pacer.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(FramePacerTest, QuickFramesWaitForTheirPeriodAndLateOnesAreNotMadeUpFor) {
  TFramePacer pacer(0.016);  // s
  EXPECT_DOUBLE_EQ(pacer.Delay(10.000), 0.0) << "the first frame goes at once";
  EXPECT_NEAR(pacer.Delay(10.002), 0.014, 1e-9) << "a quick frame waits out the period";
  // The frame started at 10.016; the next one comes 50 ms late...
  EXPECT_DOUBLE_EQ(pacer.Delay(10.082), 0.0);
  // ...and the one after that is due a full period later, not at once to catch up.
  EXPECT_NEAR(pacer.Delay(10.083), 0.015, 1e-9);
}

TEST(FramePacerTest, NoPeriodNoWait) {
  TFramePacer pacer;
  EXPECT_EQ(pacer.Delay(1.0), 0.0);
  EXPECT_EQ(pacer.Delay(1.0), 0.0);
  pacer.SetPeriod(0.5);
  EXPECT_EQ(pacer.Delay(2.0), 0.0);
  EXPECT_NEAR(pacer.Delay(2.1), 0.4, 1e-9);
  pacer.SetPeriod(0.0);
  EXPECT_EQ(pacer.Delay(2.2), 0.0);
}

}  // namespace
}  // namespace velmora
