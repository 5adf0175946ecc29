// Makes gui.png: the skin the game cuts into nine parts at 16 pixels (four corners, four
// edges, a centre) to frame its panels at any size. A light, semi-opaque rounded frame with
// a crisp outline and an inner highlight, around a darker translucent centre.
//
// The rounding stays inside the 16-pixel corners, so every edge piece is the same all along
// its length and the centre is one flat colour: stretched, they show no seams.
//
// Usage: make_gui_skin OUTPUT_PNG
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "image_buffer.h"

namespace {

constexpr int kSize = 64;            // pixels
constexpr double kInset = 0.5;       // pixels from the image edge to the outline
constexpr double kCornerRadius = 12.0;  // pixels

// How far (pixels) the centre of pixel (x, y) lies inside the rounded outline; negative outside.
double depth_inside(const int x, const int y) {
  const double half = kSize / 2.0 - kInset;
  const double px = std::fabs(x + 0.5 - kSize / 2.0);
  const double py = std::fabs(y + 0.5 - kSize / 2.0);
  const double qx = px - (half - kCornerRadius);
  const double qy = py - (half - kCornerRadius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
  return kCornerRadius - outside;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_PNG\n", argv[0]);
    return 2;
  }
  using velmora::tools::Colour;
  const Colour outline{30.0, 40.0, 62.0, 235.0};
  const Colour frame{196.0, 212.0, 234.0, 205.0};
  const Colour highlight{242.0, 247.0, 255.0, 225.0};
  const Colour centre{22.0, 32.0, 52.0, 170.0};
  velmora::tools::ImageBuffer image(kSize, kSize, 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double depth = depth_inside(x, y);
      // Bands by depth (pixels): outline, light frame, highlight line, then a soft step down
      // into the centre colour, all reached before the 16-pixel cut.
      Colour colour = outline;
      if (depth > 1.5) colour = frame;
      if (depth > 8.0) colour = highlight;
      if (depth > 9.5) colour = mix(highlight, centre, std::clamp((depth - 9.5) / 3.0, 0.0, 1.0));
      colour.a *= std::clamp(depth + 0.5, 0.0, 1.0);  // smooth the outer curve
      image.set(x, y, colour);
    }
  }
  if (!image.write_png(argv[1])) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
