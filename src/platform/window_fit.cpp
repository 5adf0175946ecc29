/*
 * Computes a window's opening size by plain arithmetic, one side at a time.
 */
#include "platform/window_fit.h"

#include <algorithm>

namespace velmora {

namespace {

int FitSide(int wanted, int usable, int frame, int smallest) {
  if (usable <= 0) return wanted;
  // The minimum wins over the display: usable 300 less frame 16 is 284, raised to 320.
  return std::max(std::min(wanted, usable - frame), smallest);
}

}  // namespace

TWindowArea FitWindowToDisplay(TWindowArea wanted, TWindowArea usable, TWindowArea smallest) {
  return {FitSide(wanted.Width, usable.Width, kWindowFrameWidth, smallest.Width),
          FitSide(wanted.Height, usable.Height, kWindowFrameHeight, smallest.Height)};
}

}  // namespace velmora
