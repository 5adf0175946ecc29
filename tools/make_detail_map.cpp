// Makes detailmap.jpg: grey noise averaging mid-grey, which the game multiplies over the
// ground texture so the snow still has texture up close. It tiles seamlessly.
//
// Usage: make_detail_map OUTPUT_JPG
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
  constexpr int kSize = 256;      // pixels
  constexpr double kMean = 128.0;  // grey level that leaves the ground as it is when multiplied
  std::mt19937 random(256);
  std::vector<double> grey(static_cast<std::size_t>(kSize) * kSize);
  double sum = 0.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = static_cast<double>(x) / kSize;
      const double v = static_cast<double>(y) / kSize;
      const double grain = static_cast<double>(random() % 1001) / 1000.0 - 0.5;
      const double value = 36.0 * velmora::tools::tileable_noise(u, v, 8, 5, 0.6f, 3) + 14.0 * grain;
      grey[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] = value;
      sum += value;
    }
  }
  const double shift = kMean - sum / static_cast<double>(grey.size());
  velmora::tools::ImageBuffer image(kSize, kSize, 1);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double value = grey[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] + shift;
      image.set(x, y, {value, value, value});
    }
  }
  if (!image.write_jpg(argv[1], 90)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
