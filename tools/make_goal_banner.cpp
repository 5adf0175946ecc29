// Makes goalline.png: the banner over the goal line, black and white squares between two
// red stripes.
//
// Usage: make_goal_banner OUTPUT_PNG
#include <cstdio>

#include "image_buffer.h"

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_PNG\n", argv[0]);
    return 2;
  }
  using velmora::tools::Colour;
  constexpr int kWidth = 256;   // pixels
  constexpr int kHeight = 64;   // pixels
  constexpr int kStripe = 8;    // pixels of red at top and bottom
  constexpr int kSquare = 16;   // pixels; three rows of squares fill the rest
  const Colour red{200.0, 24.0, 30.0};
  const Colour black{18.0, 18.0, 20.0};
  const Colour white{245.0, 245.0, 245.0};
  velmora::tools::ImageBuffer image(kWidth, kHeight, 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (y < kStripe || y >= kHeight - kStripe) {
        image.set(x, y, red);
        continue;
      }
      const bool dark = ((x / kSquare) + ((y - kStripe) / kSquare)) % 2 == 0;
      image.set(x, y, dark ? black : white);
    }
  }
  if (!image.write_png(argv[1])) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
