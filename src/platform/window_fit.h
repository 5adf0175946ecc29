#pragma once

namespace velmora {

// A window's drawable size in pixels.
struct TWindowArea {
  int Width = 0;
  int Height = 0;
  bool operator==(const TWindowArea&) const = default;
};

// Room kept around a window's drawable area for the frame the window manager draws.
inline constexpr int kWindowFrameWidth = 16;   // pixels, both sides together
inline constexpr int kWindowFrameHeight = 48;  // pixels, title bar and bottom edge

// The size to open a window of `wanted` size with, so that it and its frame fit inside the
// display's usable area (the screen less panels and docks): each side shrunk on its own, never
// grown, and never below `smallest`. A usable area of 0 × 0 (the display did not say) leaves
// the wanted size as it is.
TWindowArea FitWindowToDisplay(TWindowArea wanted, TWindowArea usable, TWindowArea smallest);

}  // namespace velmora
