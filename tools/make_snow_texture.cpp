// Makes snow512.jpg: the ground texture, snow from white to a cold blue-grey in soft drifts
// and finer mottling, with a fine grain and the odd glint. It tiles seamlessly.
//
// Usage: make_snow_texture OUTPUT_JPG
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "image_buffer.h"
#include "tileable_noise.h"

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_JPG\n", argv[0]);
    return 2;
  }
  using velmora::tools::Colour;
  constexpr int kSize = 512;  // pixels
  const Colour shadow{188.0, 202.0, 222.0};
  const Colour white{247.0, 249.0, 253.0};
  std::mt19937 random(512);
  velmora::tools::ImageBuffer image(kSize, kSize, 3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = static_cast<double>(x) / kSize;
      const double v = static_cast<double>(y) / kSize;
      const double drifts = velmora::tools::tileable_noise(u, v, 4, 3, 0.5f, 1);
      const double ripples = velmora::tools::tileable_noise(u, v, 32, 2, 0.5f, 2);
      const double light = std::clamp(0.62 + 0.30 * drifts + 0.10 * ripples, 0.0, 1.0);
      const double grain = (static_cast<double>(random() % 1001) / 1000.0 - 0.5) * 8.0;  // grey levels
      Colour colour = velmora::tools::mix(shadow, white, light);
      colour = {colour.r + grain, colour.g + grain, colour.b + grain};
      if (random() % 1000 < 3) colour = {255.0, 255.0, 255.0};  // ice crystals catching the light
      image.set(x, y, colour);
    }
  }
  if (!image.write_jpg(argv[1], 90)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
