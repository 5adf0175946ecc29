// Makes the heightmap terrain2.bmp around a course: the whole course lies on a flat plateau
// exactly 2 units below the road, so a car that leaves the road rides at road height and can
// drive back on, and gentle noisy hills rise away from it on every side.
//
// The game reads the bitmap at pixel (-X / 4, Z / 4), wrapping at the edges, interpolates
// bilinearly and takes grey * 0.25 as the height. After writing, the file is loaded back
// through stb_image and sampled that way to prove the plateau is where the road is.
//
// Usage: make_terrain COURSE_FILE OUTPUT_BMP
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "course_file.h"
#include "grey_bmp.h"
#include "tileable_noise.h"

namespace {

using velmora::tools::Course;

constexpr int kSize = 1024;                 // pixels on each side
constexpr double kUnitsPerPixel = 4.0;      // world units
constexpr double kPeriod = kSize * kUnitsPerPixel;  // world units before the map repeats
constexpr double kHeightPerGrey = 0.25;     // world units per grey level
constexpr double kCarRideHeight = 2.0;      // world units a car rides above the terrain
constexpr double kPlateauMargin = 150.0;    // world units of flat ground beyond the outermost tiles
constexpr double kRoadMargin = 60.0;        // world units around a road tile that must be flat
constexpr double kHillRamp = 700.0;         // world units over which the hills rise from the plateau
constexpr int kNoiseSeed = 11;

struct Range {
  double low;
  double high;
};

// Distance from v to the range [low, high] on a circle of circumference kPeriod, so the
// height is continuous across the wrap seam.
double wrapped_distance(const double v, const Range range) {
  const double shifted = range.low + std::fmod(std::fmod(v - range.low, kPeriod) + kPeriod, kPeriod);
  if (shifted <= range.high) return 0.0;
  return std::min(shifted - range.high, range.low + kPeriod - shifted);
}

double smoothstep(const double edge0, const double edge1, const double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

std::vector<std::uint8_t> make_heights(const Range x_range, const Range z_range, const int plateau_grey) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize);
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      const double x = -px * kUnitsPerPixel;
      const double z = py * kUnitsPerPixel;
      const double distance = std::hypot(wrapped_distance(x, x_range), wrapped_distance(z, z_range));
      const double u = static_cast<double>(px) / kSize;
      const double v = static_cast<double>(py) / kSize;
      const double bumps = velmora::tools::tileable_noise(u, v, 8, 5, 0.5f, kNoiseSeed);
      // Rolling hills that grow out of the plateau, plus a slow rise towards the far side.
      const double hills = smoothstep(0.0, kHillRamp, distance) * (45.0 + 55.0 * bumps);
      const double rise = smoothstep(kHillRamp * 0.5, kHillRamp * 2.0, distance) * 45.0;
      const double grey = std::clamp(plateau_grey + hills + rise, static_cast<double>(plateau_grey), 250.0);
      pixels[static_cast<std::size_t>(py) * kSize + static_cast<std::size_t>(px)] =
          static_cast<std::uint8_t>(std::lround(grey));
    }
  }
  return pixels;
}

struct LoadedImage {
  struct Free {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
  };
  std::unique_ptr<unsigned char, Free> pixels;
  int width = 0;
  int height = 0;

  // Terrain height at world (x, z), the way the game samples it.
  [[nodiscard]] double height_at(const double x, const double z) const {
    const double fx = -x / kUnitsPerPixel;
    const double fy = z / kUnitsPerPixel;
    const double x0 = std::floor(fx);
    const double y0 = std::floor(fy);
    const auto grey = [this](const double column, const double row) {
      const auto wrap = [](const double value, const int size) {
        return static_cast<std::size_t>((static_cast<long>(value) % size + size) % size);
      };
      return static_cast<double>(pixels.get()[wrap(row, height) * static_cast<std::size_t>(width) + wrap(column, width)]);
    };
    const double tx = fx - x0;
    const double ty = fy - y0;
    const double top = grey(x0, y0) * (1.0 - tx) + grey(x0 + 1, y0) * tx;
    const double bottom = grey(x0, y0 + 1) * (1.0 - tx) + grey(x0 + 1, y0 + 1) * tx;
    return (top * (1.0 - ty) + bottom * ty) * kHeightPerGrey;
  }
};

// Samples every road tile and its margin every 5 units; returns how many points were off.
int count_uneven_road_points(const LoadedImage& image, const Course& course, const double plateau_height) {
  int uneven = 0;
  const double reach = velmora::tools::kRoadTileSize / 2.0 + kRoadMargin;
  for (int row = 0; row < course.rows(); ++row) {
    for (int column = 0; column < course.columns(); ++column) {
      if (!velmora::tools::is_road(course, row, column)) continue;
      for (double dx = -reach; dx <= reach; dx += 5.0) {
        for (double dz = -reach; dz <= reach; dz += 5.0) {
          const double height = image.height_at(row * velmora::tools::kTileSpacing + dx,
                                                column * velmora::tools::kTileSpacing + dz);
          if (height != plateau_height) ++uneven;
        }
      }
    }
  }
  return uneven;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s COURSE_FILE OUTPUT_BMP\n", argv[0]);
    return 2;
  }
  const std::optional<Course> course = velmora::tools::read_course_file(argv[1]);
  if (!course || course->grid.empty()) {
    std::fprintf(stderr, "%s: cannot read a course grid\n", argv[1]);
    return 1;
  }
  const double plateau_height = course->road_height - kCarRideHeight;
  const double plateau_grey = plateau_height / kHeightPerGrey;
  if (plateau_grey != std::round(plateau_grey) || plateau_grey < 0.0 || plateau_grey > 255.0) {
    std::fprintf(stderr, "road height %.2f leaves no whole grey level 2 units below it\n", course->road_height);
    return 1;
  }

  const double half_tile = velmora::tools::kTileSpacing / 2.0;
  const Range x_range{-half_tile - kPlateauMargin,
                      (course->rows() - 1) * velmora::tools::kTileSpacing + half_tile + kPlateauMargin};
  const Range z_range{-half_tile - kPlateauMargin,
                      (course->columns() - 1) * velmora::tools::kTileSpacing + half_tile + kPlateauMargin};
  if (std::max(x_range.high - x_range.low, z_range.high - z_range.low) + 2.0 * kHillRamp > kPeriod) {
    std::fprintf(stderr, "the course is too big for a %d-pixel heightmap\n", kSize);
    return 1;
  }

  const std::vector<std::uint8_t> pixels = make_heights(x_range, z_range, static_cast<int>(plateau_grey));
  if (!velmora::tools::write_grey_bmp(argv[2], kSize, kSize, pixels)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }

  LoadedImage image;
  int channels_in_file = 0;  // stb_image reports a paletted file by its palette's channels
  image.pixels.reset(stbi_load(argv[2], &image.width, &image.height, &channels_in_file, 1));
  if (!image.pixels || image.width != kSize || image.height != kSize) {
    std::fprintf(stderr, "%s: does not load back as a %dx%d image\n", argv[2], kSize, kSize);
    return 1;
  }
  const int uneven = count_uneven_road_points(image, *course, plateau_height);
  if (uneven != 0) {
    std::fprintf(stderr, "%s: %d sampled points on or beside the road are not at height %.2f\n", argv[2], uneven,
                 plateau_height);
    return 1;
  }
  const auto [lowest, highest] = std::minmax_element(pixels.begin(), pixels.end());
  if (*lowest != plateau_grey) {
    // The hills only ever rise from the plateau; anything lower means the shaping went wrong.
    std::fprintf(stderr, "%s: the ground dips to grey %d, below the plateau\n", argv[2], static_cast<int>(*lowest));
    return 1;
  }
  std::printf("%s: %dx%d, plateau grey %d (height %.2f) under the whole course, hills up to grey %d\n", argv[2],
              kSize, kSize, static_cast<int>(plateau_grey), plateau_height, static_cast<int>(*highest));
  return 0;
}
