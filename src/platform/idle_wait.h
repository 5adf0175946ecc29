#pragma once
#include <cstdint>
#include <optional>

namespace velmora {

// What the game loop knows after a pass that drew nothing, to tell how long it may sleep
// waiting for an event before the next pass.
struct TIdleFacts {
  // Something may change the picture with no event and no timer: a game under way (its
  // clock counts down, its cars move, the network brings states), a view that animates
  // itself, an input script playing. The loop then looks again a frame later.
  bool TimeDriven = false;
  std::optional<uint32_t> MsUntilTimer;  // ms of the game's clock until a timer is due
  double ClockRate = 1.0;                // the game's seconds per real second
  std::optional<double> SecondsUntilExit;  // real s until the run is asked to end
  double FramePeriod = 0.0;              // s between frames at the frame cap; 0: no cap
};

// The longest the loop waits for an event after a pass that drew nothing (s of real time):
// until the next timer is due or the run ends, and never longer than kLongestIdleWait, a
// margin for whatever changes the picture by time alone and was not foreseen. A time-driven
// scene is looked at again one frame later, as if it had been drawn.
double IdleWaitSeconds(const TIdleFacts& facts);

inline constexpr double kLongestIdleWait = 0.25;       // s
inline constexpr double kUncappedFramePeriod = 1.0 / 60.0;  // s: how often a time-driven scene is looked at without a cap

}  // namespace velmora
