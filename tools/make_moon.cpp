// Makes moon.bmp: a full moon with darker seas and a few craters on black, which the game
// treats as transparent. Nothing inside the disk is pure black, so no holes show through.
//
// Usage: make_moon OUTPUT_BMP
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "image_buffer.h"
#include "tileable_noise.h"

namespace {

struct Crater {
  double x;       // pixels
  double y;       // pixels
  double radius;  // pixels
};

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_BMP\n", argv[0]);
    return 2;
  }
  constexpr int kSize = 128;          // pixels
  constexpr double kCentre = 63.5;    // pixels
  constexpr double kRadius = 56.0;    // pixels
  constexpr int kCraters = 9;
  const velmora::tools::Colour surface{238.0, 234.0, 220.0};
  // Light from the upper left: the far inner wall of a crater catches it, the near one is shaded.
  const double light_x = -0.7071;
  const double light_y = -0.7071;

  std::mt19937 random(1969);
  const auto uniform = [&random] { return static_cast<double>(random() % 100001) / 100000.0; };
  std::vector<Crater> craters;
  for (int i = 0; i < kCraters; ++i) {
    const double angle = 6.2831853 * uniform();
    const double reach = (kRadius - 10.0) * std::sqrt(uniform());
    craters.push_back({kCentre + reach * std::cos(angle), kCentre + reach * std::sin(angle), 3.0 + 7.0 * uniform()});
  }

  velmora::tools::ImageBuffer image(kSize, kSize, 3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x - kCentre;
      const double dy = y - kCentre;
      const double r = std::hypot(dx, dy);
      const double coverage = std::clamp(kRadius + 0.5 - r, 0.0, 1.0);
      if (coverage <= 0.0) {
        image.set(x, y, {0.0, 0.0, 0.0});
        continue;
      }
      const double u = static_cast<double>(x) / kSize;
      const double v = static_cast<double>(y) / kSize;
      const double seas = std::clamp(0.5 + 0.9 * velmora::tools::tileable_noise(u, v, 4, 3, 0.5f, 5), 0.0, 1.0);
      double albedo = 0.95 - 0.28 * seas * seas + 0.04 * velmora::tools::tileable_noise(u, v, 32, 2, 0.5f, 6);
      for (const Crater& crater : craters) {
        const double cx = (x - crater.x) / crater.radius;
        const double cy = (y - crater.y) / crater.radius;
        const double d = std::hypot(cx, cy);
        if (d < 1.0) {
          albedo *= 0.86 + 0.22 * (cx * -light_x + cy * -light_y) * d;  // bowl: lit far wall, shaded near wall
        } else if (d < 1.3) {
          albedo *= 1.0 + 0.12 * (1.3 - d) / 0.3;  // bright ejecta rim
        }
      }
      const double z = std::sqrt(std::max(0.0, 1.0 - (r / kRadius) * (r / kRadius)));
      const double limb = 0.78 + 0.22 * z;
      image.set(x, y, velmora::tools::scaled(surface, std::clamp(albedo, 0.35, 1.0) * limb * coverage));
    }
  }
  if (!image.write_bmp(argv[1])) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
