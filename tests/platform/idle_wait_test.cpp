// How long the game loop sleeps after a pass that drew nothing.
#include "platform/idle_wait.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(IdleWaitTest, AFrameIsDrawnWhenItsChangeIsSeenAtOnceOrTheBackdropIsDue) {
  struct TCase {
    const char* Name;
    TRedrawFacts Facts;
    bool Draw;
  };
  // A quarter of the period, so a row that draws at this age shows that its change does not wait
  // for the backdrop's turn.
  const double soon = kBackdropFramePeriod / 4;
  // The rows fill TRedrawFacts by position, so reordering its fields changes their meaning. Rows
  // with five values leave the last one, the minimised window, at its default. When that is true
  // it outweighs each change, even an exposed window.
  const TCase cases[] = {
      {"nothing changed", {false, false, false, false, 10.0}, false},
      {"nothing changed in a game", {false, false, false, true, 10.0}, false},
      {"the window was exposed", {false, false, true, false, soon}, true},
      {"the menu changed", {false, true, false, false, soon}, true},
      {"the view changed in a game", {true, false, false, true, soon}, true},
      {"the backdrop changed too soon", {true, false, false, false, soon}, false},
      {"the backdrop changed, its frame due", {true, false, false, false, kBackdropFramePeriod}, true},
      {"a race in a minimised window", {true, true, false, true, 10.0, true}, false},
      {"a minimised window exposed", {true, true, true, true, 10.0, true}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ShouldDraw(c.Facts), c.Draw);
  }
}

TEST(IdleWaitTest, SleepsUntilTheNextTimerOrTheEndAndLooksAgainAFrameLaterInAGame) {
  struct TCase {
    const char* Name;
    TIdleFacts Facts;
    double Seconds;
  };
  const double frame = 1.0 / 60.0;
  // The shortest limit wins. Timers count in milliseconds of a clock that may run faster than real
  // time: 100 ms at speed 4.0 is 100 / 1000 / 4 = 0.025 s. An empty timer sets no limit, unlike 0,
  // which means due now. A run end already past, -1.0, gives 0 rather than a negative sleep.
  const TCase cases[] = {
      {"a still menu: until the next timer", {false, 100, 1.0, {}, {}, frame}, 0.1},
      {"a timer due now: no sleep", {false, 0, 1.0, {}, {}, frame}, 0.0},
      {"no timer: the longest wait", {false, {}, 1.0, {}, {}, frame}, kLongestIdleWait},
      {"a far timer: the longest wait", {false, 3000, 1.0, {}, {}, frame}, kLongestIdleWait},
      {"a backdrop frame due sooner", {false, 100, 1.0, {}, 0.04, frame}, 0.04},
      {"a game under way: a frame later", {true, 100, 1.0, {}, {}, frame}, frame},
      {"a game without a cap: as at 60 frames/s", {true, 100, 1.0, {}, {}, 0.0}, kUncappedFramePeriod},
      {"a game with a timer sooner than the frame", {true, 5, 1.0, {}, {}, frame}, 0.005},
      {"a clock running four times as fast", {false, 100, 4.0, {}, {}, frame}, 0.025},
      {"the run ends sooner", {false, 100, 1.0, 0.03, {}, frame}, 0.03},
      {"the run is over", {false, 100, 1.0, -1.0, {}, frame}, 0.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The expected seconds are rounded decimals of computed quotients, so they are compared within
    // a tolerance.
    EXPECT_NEAR(IdleWaitSeconds(c.Facts), c.Seconds, 1e-9);
  }
}

}  // namespace
}  // namespace velmora
