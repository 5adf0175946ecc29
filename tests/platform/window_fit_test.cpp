/*
 * Checks FitWindowToDisplay against a table of wanted and usable sizes, comparing both dimensions
 * of each result.
 */
#include "platform/window_fit.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(WindowFitTest, TheWindowAndItsFrameFitTheUsableArea) {
  struct TCase {
    const char* What;
    TWindowArea Wanted, Usable, Fitted;
  };
  // This floor outranks the display: a usable 300x200 still yields 320x240, larger than the area
  // itself.
  const TWindowArea smallest{320, 240};
  // Each dimension is limited separately: 631 fits within 1366 and stays, while 758 exceeds 740
  // and drops to 740 less the frame's height.
  const TCase cases[] = {
      {"the design size on a laptop with a panel", {631, 758}, {1366, 740}, {631, 740 - kWindowFrameHeight}},
      {"a size typed for a far larger screen", {16384, 16384}, {1366, 768}, {1366 - kWindowFrameWidth, 768 - kWindowFrameHeight}},
      {"room to spare: as asked", {800, 600}, {1920, 1080}, {800, 600}},
      {"a display too small for the forms", {631, 758}, {300, 200}, {320, 240}},
      {"a display that did not say", {631, 758}, {0, 0}, {631, 758}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(FitWindowToDisplay(c.Wanted, c.Usable, smallest), c.Fitted);
  }
}

}  // namespace
}  // namespace velmora
