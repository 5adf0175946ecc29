#pragma once

namespace velmora {

// The window's size and mode, kept in [video] of settings.ini: width and height of the
// drawable area in pixels, fullscreen 0/1 (the desktop's resolution), vsync 1 (wait for the
// display, the default) or 0 (draw as fast as the machine can, for frame-rate measurements).
struct TVideoSettings {
  int Width = 631;   // pixels: the size the forms were designed at
  int Height = 758;  // pixels
  bool FullScreen = false;
  bool Vsync = true;
};

// The stored values, each default written first when missing (the settings file's usual
// way); a side that is not a number, or outside what a window can use, gives its default.
TVideoSettings ReadVideoSettings();

// Keeps the window's size for the next start.
void WriteWindowSize(int width, int height);
void WriteFullScreen(bool fullScreen);
void WriteVsync(bool vsync);

}  // namespace velmora
