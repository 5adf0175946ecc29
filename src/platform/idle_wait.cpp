/*
 * Stateless rules that tell the game loop whether to draw a prepared frame and how long to sleep
 * otherwise.
 */
#include "platform/idle_wait.h"

#include <algorithm>

namespace velmora {

bool ShouldDraw(const TRedrawFacts& facts) {
  // Tested first, so Hidden wins even over Forced.
  if (facts.Hidden) return false;
  if (facts.Forced || facts.OverlayChanged) return true;
  if (!facts.ViewChanged) return false;
  return facts.TimeDriven || facts.SinceLastDrawn >= kBackdropFramePeriod;
}

double IdleWaitSeconds(const TIdleFacts& facts) {
  double wait = kLongestIdleWait;
  if (facts.TimeDriven) wait = facts.FramePeriod > 0.0 ? facts.FramePeriod : kUncappedFramePeriod;
  if (facts.MsUntilTimer) {
    const double rate = facts.ClockRate > 0.0 ? facts.ClockRate : 1.0;
    // 300 ms of game time at rate 2 is 0.15 s of real waiting.
    wait = std::min(wait, *facts.MsUntilTimer / 1000.0 / rate);
  }
  if (facts.SecondsUntilBackdrop) wait = std::min(wait, *facts.SecondsUntilBackdrop);
  if (facts.SecondsUntilExit) wait = std::min(wait, *facts.SecondsUntilExit);
  // A deadline already past is negative and means no wait.
  return std::max(wait, 0.0);
}

}  // namespace velmora
