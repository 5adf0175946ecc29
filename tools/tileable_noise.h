// Fractal Perlin noise (stb_perlin) that repeats seamlessly, for textures that tile and for
// the heightmap, which the game wraps at its edges.
#pragma once

#include <stb/stb_perlin.h>

namespace velmora::tools {

// Noise at texture coordinates (u, v), one period being [0, 1) in both directions.
// `cells` is the number of noise cells across one period at the coarsest octave (a power of
// two); each further octave doubles it and weighs `gain` times the one before. The result
// lies roughly in [-1, 1] and averages about 0.
[[nodiscard]] inline float tileable_noise(const double u, const double v, const int cells, const int octaves,
                                          const float gain, const int seed) {
  float sum = 0.0f;
  float weight = 1.0f;
  float total_weight = 0.0f;
  int period = cells;
  // stb_perlin wraps at most every 256 cells, so finer octaves would stop tiling.
  for (int octave = 0; octave < octaves && period <= 256; ++octave) {
    // An off-lattice z keeps the noise from vanishing on whole-number grid lines.
    const float z = 0.37f + 1.71f * static_cast<float>(octave);
    sum += weight * stb_perlin_noise3_seed(static_cast<float>(u * period), static_cast<float>(v * period), z,
                                           period, period, 0, seed + octave);
    total_weight += weight;
    weight *= gain;
    period *= 2;
  }
  return total_weight > 0.0f ? 1.8f * sum / total_weight : 0.0f;
}

}  // namespace velmora::tools
