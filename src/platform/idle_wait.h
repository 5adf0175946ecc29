#pragma once
#include <cstdint>
#include <optional>

namespace velmora {

// What the game loop knows after preparing a frame, to tell whether to draw it.
struct TRedrawFacts {
  bool ViewChanged = true;     // the 3D view differs from the frame on screen
  bool OverlayChanged = true;  // the texts and forms over it differ
  // The window's picture must be drawn whatever the scene does: it was exposed, resized or
  // never drawn, or a screenshot is owed.
  bool Forced = false;
  // Something may change the picture with no event and no timer: a game under way (its
  // clock counts down, its cars move, the network brings states), a view that animates
  // itself, an input script playing.
  bool TimeDriven = false;
  double SinceLastDrawn = 0.0;  // s of real time since the frame on screen was drawn
  // The window is hidden or minimised and no screenshot is owed: nobody sees a frame, and on
  // software GL drawing one costs half a core. The game goes on; showing the window again
  // exposes it, which forces the next frame.
  bool Hidden = false;
};

// With no game under way the 3D view is a backdrop to the menu, and only its waypoint arrows
// bob: they are drawn this often, not at the display's rate, so that a menu left open costs
// the machine next to nothing. The menu itself (a button under the pointer, a typed letter)
// is drawn at once.
inline constexpr double kBackdropFramePeriod = 0.2;  // s

// Whether to draw the prepared frame now.
bool ShouldDraw(const TRedrawFacts& facts);

// What the loop knows after a pass that drew nothing, to tell how long it may sleep waiting
// for an event before the next pass.
struct TIdleFacts {
  bool TimeDriven = false;  // as in TRedrawFacts: the loop looks again a frame later
  std::optional<uint32_t> MsUntilTimer;    // ms of the game's clock until a timer is due
  double ClockRate = 1.0;                  // the game's seconds per real second
  std::optional<double> SecondsUntilExit;  // real s until the run is asked to end
  // Real s until a backdrop change held back (kBackdropFramePeriod) is due to be drawn.
  std::optional<double> SecondsUntilBackdrop;
  double FramePeriod = 0.0;  // s between frames at the frame cap; 0: no cap
};

// The longest the loop waits for an event after a pass that drew nothing (s of real time):
// until the next timer is due, a held-back backdrop frame is due or the run ends, and never
// longer than kLongestIdleWait, a margin for whatever changes the picture by time alone and
// was not foreseen. A time-driven scene is looked at again one frame later, as if drawn.
double IdleWaitSeconds(const TIdleFacts& facts);

inline constexpr double kLongestIdleWait = 0.25;            // s
inline constexpr double kUncappedFramePeriod = 1.0 / 60.0;  // s: how often a time-driven scene is looked at without a cap

}  // namespace velmora
