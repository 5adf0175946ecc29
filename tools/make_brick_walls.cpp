// Makes the two brick wall textures: tiiliseina2.jpg, red bricks in grey mortar, and
// tiiliseina3.jpg, longer yellow-brown bricks in darker mortar. Both tile seamlessly: every
// course of bricks fits the width exactly, there is an even number of courses for the
// half-brick offset, and all the noise wraps.
//
// Usage: make_brick_walls RED_WALL_JPG YELLOW_WALL_JPG
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "image_buffer.h"
#include "tileable_noise.h"

namespace {

using velmora::tools::Colour;

constexpr int kSize = 256;  // pixels

struct Wall {
  int course_height;       // pixels, brick plus one mortar joint
  int bricks_per_course;
  double mortar;           // pixels
  Colour brick;
  double brick_variation;  // how far one brick's shade strays, as a fraction
  Colour mortar_colour;
  int seed;
};

// A repeatable number in [0, 1) for one brick.
double brick_hash(const int course, const int brick, const int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(course) * 73856093u ^ static_cast<std::uint32_t>(brick) * 19349663u ^
                    static_cast<std::uint32_t>(seed) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<double>(h % 10000u) / 10000.0;
}

velmora::tools::ImageBuffer make_wall(const Wall& wall) {
  const double brick_length = static_cast<double>(kSize) / wall.bricks_per_course;  // pixels
  velmora::tools::ImageBuffer image(kSize, kSize, 3);
  for (int y = 0; y < kSize; ++y) {
    const int course = y / wall.course_height;
    const double in_course = y % wall.course_height;
    for (int x = 0; x < kSize; ++x) {
      const double along = x / brick_length - (course % 2 == 0 ? 0.0 : 0.5);
      const double brick_index = std::floor(along);
      const double in_brick = (along - brick_index) * brick_length;
      const int brick = (static_cast<int>(brick_index) + wall.bricks_per_course) % wall.bricks_per_course;

      const double u = static_cast<double>(x) / kSize;
      const double v = static_cast<double>(y) / kSize;
      const double grit = velmora::tools::tileable_noise(u, v, 64, 2, 0.5f, wall.seed);
      // Distance (pixels) into the brick from its nearest joint; joints sit at the top and left.
      const double from_edge = std::min({in_course - wall.mortar, in_brick - wall.mortar,
                                         wall.course_height - 1.0 - in_course, brick_length - 1.0 - in_brick});
      if (from_edge < 0.0) {
        image.set(x, y, velmora::tools::scaled(wall.mortar_colour, 1.0 + 0.12 * grit));
        continue;
      }
      const double shade = 1.0 + wall.brick_variation * (2.0 * brick_hash(course, brick, wall.seed) - 1.0);
      const double weathering = velmora::tools::tileable_noise(u, v, 8, 3, 0.5f, wall.seed + 1);
      // Rounded brick edges: darker right at the joint, the lower edge a little more (light from above).
      const double bevel = 0.78 + 0.22 * std::clamp(from_edge / 2.0, 0.0, 1.0);
      const double underside = in_course > wall.course_height - 3.0 ? 0.9 : 1.0;
      image.set(x, y, velmora::tools::scaled(wall.brick, shade * bevel * underside * (1.0 + 0.10 * grit + 0.08 * weathering)));
    }
  }
  return image;
}

bool write(const Wall& wall, const std::string& path) {
  if (kSize % wall.course_height != 0 || (kSize / wall.course_height) % 2 != 0) {
    std::fprintf(stderr, "%s: an odd or partial course of bricks would not tile\n", path.c_str());
    return false;
  }
  if (!make_wall(wall).write_jpg(path, 90)) {
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RED_WALL_JPG YELLOW_WALL_JPG\n", argv[0]);
    return 2;
  }
  const Wall red{32, 4, 3.0, {150.0, 58.0, 44.0}, 0.14, {168.0, 166.0, 160.0}, 21};
  const Wall yellow{16, 5, 2.0, {196.0, 156.0, 92.0}, 0.10, {110.0, 102.0, 92.0}, 31};
  return write(red, argv[1]) && write(yellow, argv[2]) ? 0 : 1;
}
