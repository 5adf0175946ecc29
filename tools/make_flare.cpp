// Makes flare1.bmp: the sun's glow, a white-hot centre through yellow to black at the rim.
// The game adds it onto the sky, so black is "no light" and the edges must reach it.
//
// Usage: make_flare OUTPUT_BMP
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "image_buffer.h"

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_BMP\n", argv[0]);
    return 2;
  }
  constexpr int kSize = 128;        // pixels
  constexpr double kCentre = 63.5;  // pixels
  const velmora::tools::Colour white{255.0, 255.0, 255.0};
  const velmora::tools::Colour yellow{255.0, 214.0, 120.0};
  velmora::tools::ImageBuffer image(kSize, kSize, 3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x - kCentre;
      const double dy = y - kCentre;
      const double r = std::hypot(dx, dy) / 64.0;  // 1 at the middle of an edge
      const double angle = std::atan2(dy, dx);
      const double core = std::exp(-(r / 0.12) * (r / 0.12));
      const double glow = 0.9 * std::exp(-r / 0.24);
      const double rays = 0.22 * std::pow(std::fabs(std::cos(3.0 * angle)), 24.0) * std::exp(-r / 0.35);
      const double ring = 0.06 * std::exp(-((r - 0.62) / 0.05) * ((r - 0.62) / 0.05));
      // Fade to nothing before the edge, so the square never shows on the sky.
      const double fade = 1.0 - std::clamp((r - 0.8) / 0.2, 0.0, 1.0);
      const double intensity = std::min(1.0, core + glow + rays + ring) * fade * fade;
      const velmora::tools::Colour hue = velmora::tools::mix(yellow, white, std::clamp(core * 1.5, 0.0, 1.0));
      image.set(x, y, velmora::tools::scaled(hue, intensity));
    }
  }
  if (!image.write_bmp(argv[1])) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
