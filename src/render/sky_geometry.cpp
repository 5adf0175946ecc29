/*
 * Turns a sky dome's bands and stars into lists of world directions, and works out the bands'
 * colour at a given elevation. Both builders empty their output first and send every point through
 * SkyDirection, so bands and stars share one frame. Band corners carry a band index and a blend
 * instead of a colour, while stars carry their finished colour, size and phase. Nothing is kept
 * between calls.
 */
#include "render/sky_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scene/sky_dome.h"

namespace velmora {

// Azimuth 0 at elevation 0 gives local X, and elevation 90 gives the pole (0, 0, 1) before the
// rotation.
glm::vec3 SkyDirection(const glm::mat3& rotation, const float azimuth, const float elevation) {
  const float a = glm::radians(azimuth);
  const float e = glm::radians(elevation);
  const glm::vec3 local{std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
  return glm::normalize(rotation * local);
}

void BuildSkyBandTriangles(const TSkyDome& dome, const glm::mat3& rotation, std::vector<TSkyBandVertex>& out) {
  out.clear();
  for (size_t b = 0; b < dome.Bands.size(); ++b) {
    const TSkyDomeBand& band = dome.Bands[b];
    // Fewer than 3 slices cannot enclose the pole, and 0 stacks would divide by zero below.
    const int slices = std::max(band.Slices, 3);
    const int stacks = std::max(band.Stacks, 1);
    for (int t = 0; t < stacks; ++t) {
      const float t0 = static_cast<float>(t) / static_cast<float>(stacks);
      const float t1 = static_cast<float>(t + 1) / static_cast<float>(stacks);
      // With angles 0 to 15 and 3 stacks, t = 1 covers 5 to 10 degrees.
      const float e0 = band.StartAngle + (band.StopAngle - band.StartAngle) * t0;
      const float e1 = band.StartAngle + (band.StopAngle - band.StartAngle) * t1;
      for (int s = 0; s < slices; ++s) {
        const float a0 = 360.0f * static_cast<float>(s) / static_cast<float>(slices);
        const float a1 = 360.0f * static_cast<float>(s + 1) / static_cast<float>(slices);
        const int index = static_cast<int>(b);
        const TSkyBandVertex p00{SkyDirection(rotation, a0, e0), index, t0};
        const TSkyBandVertex p10{SkyDirection(rotation, a1, e0), index, t0};
        const TSkyBandVertex p01{SkyDirection(rotation, a0, e1), index, t1};
        const TSkyBandVertex p11{SkyDirection(rotation, a1, e1), index, t1};
        for (const TSkyBandVertex& p : {p00, p10, p11, p00, p11, p01}) out.push_back(p);
      }
    }
  }
}

glm::vec4 SkyColourAt(const TSkyDome& dome, const float elevation) {
  if (dome.Bands.empty()) return {0, 0, 0, 0};
  float nearest = 1e30f;
  glm::vec4 colour = dome.Bands.front().StartColor;
  for (const auto& band : dome.Bands) {
    // The signs cancel for a band that runs downward: from 90 to 0, elevation 30 gives -60 / -90,
    // about 0.67.
    const float span = band.StopAngle - band.StartAngle;
    const float t = span != 0.0f ? (elevation - band.StartAngle) / span : 0.0f;
    if (t >= 0.0f && t <= 1.0f) return glm::mix(band.StartColor, band.StopColor, t);
    const float toStart = std::abs(elevation - band.StartAngle);
    const float toStop = std::abs(elevation - band.StopAngle);
    // Strictly less, so on a tie the edge met first keeps its colour.
    if (toStart < nearest) {
      nearest = toStart;
      colour = band.StartColor;
    }
    if (toStop < nearest) {
      nearest = toStop;
      colour = band.StopColor;
    }
  }
  return colour;
}

void BuildStarPoints(const TSkyDome& dome, const glm::mat3& rotation, std::vector<TStarPoint>& out) {
  out.clear();
  out.reserve(dome.Stars.size());
  uint32_t hash = 2166136261u;  // FNV-1a over the star's index: a fixed, even spread of phases
  for (const auto& star : dome.Stars) {
    hash = (hash ^ static_cast<uint32_t>(out.size())) * 16777619u;
    // Magnitude 0.6 or less gives 1, magnitude 2 gives 0.65, and 3.4 or more stays at 0.3.
    const float brightness = std::clamp(1.15f - 0.25f * star.Magnitude, 0.3f, 1.0f);
    TStarPoint point;
    point.Direction = SkyDirection(rotation, star.RA, star.Dec);
    point.Colour = glm::vec4(glm::vec3(star.Color) * brightness, star.Color.a);
    point.Size = std::clamp(3.0f - star.Magnitude, 1.0f, 3.0f);
    point.Phase = static_cast<float>(hash % 1000u) / 1000.0f;
    out.push_back(point);
  }
}

}  // namespace velmora
