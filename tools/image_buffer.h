// An 8-bit picture in memory for the image generators, written out through stb_image_write.
#pragma once

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::tools {

// Components stay unrounded and unclamped through mix and scaled; only ImageBuffer::set turns them
// into bytes.
struct Colour {
  double r = 0.0;  // 0..255 each; values outside are clamped when stored
  double g = 0.0;
  double b = 0.0;
  double a = 255.0;
};

// Alpha blends too, and t is not clamped: red 100 to 200 gives 125 at t = 0.25 but 250 at t = 1.5.
[[nodiscard]] inline Colour mix(const Colour& from, const Colour& to, const double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Alpha is left alone, so changing brightness keeps the transparency.
[[nodiscard]] inline Colour scaled(const Colour& colour, const double factor) {
  return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

class ImageBuffer {
 public:
  // channels: 1 grey, 3 RGB, 4 RGBA.
  ImageBuffer(const int width, const int height, const int channels)
      : width_(width), height_(height), channels_(channels),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels)) {}

  // Grey pictures take the red component.
  void set(const int x, const int y, const Colour& colour) {
    const double components[4] = {colour.r, colour.g, colour.b, colour.a};
    // x and y must lie inside the picture. With width 10 and 3 channels, pixel (2, 1) starts at
    // byte (1 * 10 + 2) * 3 = 36.
    std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
                                   static_cast<std::size_t>(channels_)];
    for (int c = 0; c < channels_; ++c) {
      // Clamping must precede the cast, or 300 would wrap to 44 instead of storing 255.
      pixel[c] = static_cast<std::uint8_t>(std::lround(std::clamp(components[c], 0.0, 255.0)));
    }
  }

  [[nodiscard]] bool write_png(const std::string& path) const {
    // The last argument is the row stride in bytes; rows are packed without padding.
    return stbi_write_png(path.c_str(), width_, height_, channels_, pixels_.data(), width_ * channels_) != 0;
  }
  // JPEG has no alpha, so a fourth channel is dropped.
  [[nodiscard]] bool write_jpg(const std::string& path, const int quality) const {
    return stbi_write_jpg(path.c_str(), width_, height_, channels_, pixels_.data(), quality) != 0;
  }
  [[nodiscard]] bool write_bmp(const std::string& path) const {
    return stbi_write_bmp(path.c_str(), width_, height_, channels_, pixels_.data()) != 0;
  }

 private:
  int width_;
  int height_;
  int channels_;
  // Starts zeroed, so pixels never set are black, and fully transparent in RGBA.
  std::vector<std::uint8_t> pixels_;
};

}  // namespace velmora::tools
