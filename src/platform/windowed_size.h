#pragma once

namespace velmora {

// The window's size to come back to from full screen and to keep in the settings: what the
// player gave it as a window, never the screen's size that full screen lends it.
//
// The window system reports sizes late and out of order, more so with no window manager: a
// report of the full-screen size can arrive after the window has left full screen, and one of
// the old window size after it went full screen. So the keeper goes by what the game asked for
// and by the full-screen size it saw, not by the window's flags at the moment a report arrives.
class TWindowedSize {
 public:
  TWindowedSize(int width, int height, bool fullScreen);

  // The game asked for full screen or for the window.
  void FullScreenChanged(bool fullScreen);
  // The window system reported this size; `maximised`: the window fills the desktop because
  // the player maximised it, which is not a size to keep either.
  void Resized(int width, int height, bool maximised);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool FullScreen() const { return FFullScreen; }

 private:
  int FWidth;
  int FHeight;
  bool FFullScreen;
  // The size full screen gave the window (0 before full screen was seen), and whether a late
  // report of it may still come after leaving full screen.
  int FScreenWidth = 0;
  int FScreenHeight = 0;
  bool FLeaving = false;
};

}  // namespace velmora
