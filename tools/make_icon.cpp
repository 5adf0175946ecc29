// Makes the game's menu icon: a road curving up into the distance on a night-blue rounded
// square, with a red car at its foot. Drawn with 4 × 4 samples a pixel so the edges stay
// smooth at the small sizes a menu shows it.
//
// Usage: make_icon OUTPUT_PNG
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "image_buffer.h"

namespace {

using velmora::tools::Colour;

constexpr int kSize = 128;  // pixels
constexpr int kSamples = 4;  // per pixel and axis

// Inside a square of side 1 with corners rounded by radius r (coordinates 0..1).
bool InRoundedSquare(double x, double y, double r) {
  const double cx = std::clamp(x, r, 1.0 - r);
  const double cy = std::clamp(y, r, 1.0 - r);
  return std::hypot(x - cx, y - cy) <= r;
}

// The road's centre line at height y (0 top, 1 bottom): it bends to the left as it recedes.
double RoadCentre(double y) { return 0.5 - 0.18 * std::pow(1.0 - y, 2.0); }
double RoadHalfWidth(double y) { return 0.03 + 0.30 * y * y; }

// The colour at a point and whether anything is there (alpha).
Colour Sample(double x, double y) {
  const Colour clear{0.0, 0.0, 0.0, 0.0};
  if (!InRoundedSquare(x, y, 0.18)) return clear;
  const Colour sky = velmora::tools::mix(Colour{12, 18, 60, 255}, Colour{40, 70, 150, 255}, y);
  Colour colour = sky;
  const double horizon = 0.35;
  if (y > horizon) {
    colour = velmora::tools::mix(Colour{30, 60, 40, 255}, Colour{50, 110, 60, 255}, (y - horizon) / (1 - horizon));
    const double t = (y - horizon) / (1.0 - horizon);  // 0 at the horizon, 1 at the bottom
    const double centre = RoadCentre(t);
    const double half = RoadHalfWidth(t);
    if (std::fabs(x - centre) < half) {
      colour = Colour{70, 70, 78, 255};
      // Dashed middle line, dashes shrinking with distance.
      if (std::fabs(x - centre) < half * 0.06 && std::fmod(std::sqrt(t) * 9.0, 1.0) < 0.5) {
        colour = Colour{240, 230, 170, 255};
      }
    }
  }
  // The car: a red body with a dark window, seen from behind.
  const double carX = 0.5, carTop = 0.66, carBottom = 0.86, carHalf = 0.17;
  if (y > carTop && y < carBottom && std::fabs(x - carX) < carHalf) {
    const bool cabin = y < carTop + 0.08 && std::fabs(x - carX) < carHalf * 0.7;
    const bool roofCorner = y < carTop + 0.08 && !cabin;
    if (!roofCorner) colour = cabin ? Colour{30, 40, 60, 255} : Colour{200, 30, 30, 255};
    if (!cabin && y > carBottom - 0.06 && std::fabs(std::fabs(x - carX) - carHalf * 0.7) < 0.04) {
      colour = Colour{255, 200, 60, 255};  // tail lamps
    }
  }
  // Stars.
  if (y < horizon) {
    const double s = std::sin(x * 91.7 + y * 47.3) * std::sin(x * 37.1 - y * 83.9);
    if (s > 0.985) colour = Colour{255, 255, 240, 255};
  }
  return colour;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_PNG\n", argv[0]);
    return 2;
  }
  velmora::tools::ImageBuffer image(kSize, kSize, 4);
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      Colour sum{0.0, 0.0, 0.0, 0.0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = Sample((px + (sx + 0.5) / kSamples) / kSize, (py + (sy + 0.5) / kSamples) / kSize);
          // Premultiplied, so transparent samples add no colour to the edge.
          sum = Colour{sum.r + c.r * c.a / 255.0, sum.g + c.g * c.a / 255.0, sum.b + c.b * c.a / 255.0, sum.a + c.a};
        }
      }
      const double n = kSamples * kSamples;
      const double alpha = sum.a / n;
      const double unpremultiply = alpha > 0.0 ? 255.0 / alpha : 0.0;
      image.set(px, py, Colour{sum.r / n * unpremultiply, sum.g / n * unpremultiply, sum.b / n * unpremultiply, alpha});
    }
  }
  if (!image.write_png(argv[1])) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
