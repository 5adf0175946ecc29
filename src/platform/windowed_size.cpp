#include "platform/windowed_size.h"

namespace velmora {

TWindowedSize::TWindowedSize(int width, int height, bool fullScreen)
    : FWidth(width), FHeight(height), FFullScreen(fullScreen) {}

void TWindowedSize::FullScreenChanged(bool fullScreen) {
  if (fullScreen == FFullScreen) return;
  FFullScreen = fullScreen;
  FLeaving = !fullScreen;
}

void TWindowedSize::Resized(int width, int height, bool maximised) {
  if (FFullScreen) {
    // The old window size may still be reported on the way in; anything else is the screen's.
    if (width != FWidth || height != FHeight) {
      FScreenWidth = width;
      FScreenHeight = height;
    }
    return;
  }
  if (maximised || width <= 0 || height <= 0) return;
  if (FLeaving && width == FScreenWidth && height == FScreenHeight) return;  // late, from full screen
  // The window's own size is back (or the player gave it another): reports from here on are
  // the window's.
  FLeaving = false;
  FWidth = width;
  FHeight = height;
}

}  // namespace velmora
