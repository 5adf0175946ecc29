// Makes asphalt.jpg: dark grey road surface, fine grain with light chips of stone and faint
// stains. It tiles seamlessly.
//
// Usage: make_asphalt OUTPUT_JPG
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "image_buffer.h"
#include "tileable_noise.h"

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_JPG\n", argv[0]);
    return 2;
  }
  constexpr int kSize = 256;  // pixels
  constexpr int kChips = 420;
  std::mt19937 random(2560);
  const auto uniform = [&random] { return static_cast<double>(random() % 100001) / 100000.0; };

  std::vector<double> grey(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = static_cast<double>(x) / kSize;
      const double v = static_cast<double>(y) / kSize;
      const double stains = velmora::tools::tileable_noise(u, v, 4, 3, 0.5f, 4);
      const double grain = (uniform() + uniform() - 1.0) * 16.0;  // grey levels, roughly bell-shaped
      grey[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] = 66.0 + 8.0 * stains + grain;
    }
  }
  // Stone chips, wrapping round the edges like everything else.
  for (int chip = 0; chip < kChips; ++chip) {
    const int cx = static_cast<int>(random() % kSize);
    const int cy = static_cast<int>(random() % kSize);
    const double radius = 0.7 + 1.3 * uniform();  // pixels
    const double shade = uniform() < 0.8 ? 95.0 + 35.0 * uniform() : 35.0;  // most chips light, some pits
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const double coverage = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
        const std::size_t at = static_cast<std::size_t>((cy + dy + kSize) % kSize) * kSize +
                               static_cast<std::size_t>((cx + dx + kSize) % kSize);
        grey[at] += (shade - grey[at]) * coverage;
      }
    }
  }
  velmora::tools::ImageBuffer image(kSize, kSize, 3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double value = grey[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)];
      image.set(x, y, {value, value, value * 1.04 + 1.0});  // a touch of blue from the cold
    }
  }
  if (!image.write_jpg(argv[1], 90)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
