#include "common/video_settings.h"

#include <string>

#include "common/settings.h"
#include "common/string_convert.h"

namespace velmora {

namespace {

// Below this the forms no longer fit; larger than any display is left to the window system.
constexpr int kMinWidth = 320;   // pixels
constexpr int kMinHeight = 240;  // pixels
constexpr int kMaxSide = 16384;  // pixels

int ReadInt(const char* key, int fallback) {
  EnsureSetting("video", key, std::to_string(fallback));
  return StrToIntDef(ReadSetting("video", key), fallback);
}

}  // namespace

TVideoSettings ReadVideoSettings() {
  TVideoSettings video;
  const TVideoSettings defaults;
  const int width = ReadInt("width", defaults.Width);
  const int height = ReadInt("height", defaults.Height);
  // Each side on its own: one mistyped number does not cost the other.
  if (width >= kMinWidth && width <= kMaxSide) video.Width = width;
  if (height >= kMinHeight && height <= kMaxSide) video.Height = height;
  video.FullScreen = ReadInt("fullscreen", 0) != 0;
  video.Vsync = ReadInt("vsync", 1) != 0;
  return video;
}

void WriteWindowSize(int width, int height) {
  if (width < kMinWidth || height < kMinHeight) return;
  WriteSetting("video", "width", std::to_string(width));
  WriteSetting("video", "height", std::to_string(height));
}

void WriteFullScreen(bool fullScreen) { WriteSetting("video", "fullscreen", fullScreen ? "1" : "0"); }

void WriteVsync(bool vsync) { WriteSetting("video", "vsync", vsync ? "1" : "0"); }

}  // namespace velmora
