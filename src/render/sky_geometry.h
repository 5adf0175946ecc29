#pragma once
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace velmora {

class TSkyDome;

// The sky is drawn as directions from the eye, infinitely far away. The dome's frame sets
// them: its pole is its direction (local Z), elevation is measured from the plane of its
// local X and Y toward the pole, and azimuth (a star's right ascension) turns from local X
// toward local Y. The game points the dome's direction straight up, so elevations are above
// the world's horizon.

// The world direction at `azimuth` and `elevation` (degrees) of a dome turned by `rotation`
// (the columns of its absolute frame).
glm::vec3 SkyDirection(const glm::mat3& rotation, float azimuth, float elevation);

// A corner of the dome: its direction, and where it lies in its band (0 at the start angle,
// 1 at the stop angle), so the shader blends the band's colours as they are at the time.
struct TSkyBandVertex {
  glm::vec3 Direction;
  int Band;
  float Blend;
};

// Triangles covering every band from its start to its stop angle, with its slices around and
// stacks up.
void BuildSkyBandTriangles(const TSkyDome& dome, const glm::mat3& rotation, std::vector<TSkyBandVertex>& out);

// The colour of the sky at `elevation` degrees: the band that holds the elevation blends from
// its start to its stop colour; outside every band, the nearest band edge's colour. The dome's
// corners have exactly these colours.
glm::vec4 SkyColourAt(const TSkyDome& dome, float elevation);

// A star as the sky shader draws it.
struct TStarPoint {
  glm::vec3 Direction;
  glm::vec4 Colour;  // the star's colour, dimmed by its magnitude
  float Size;        // pixels across
  float Phase;       // 0..1: where in its flicker the star starts, so no two twinkle together
};

// Bright stars (small magnitudes) are larger and stronger.
void BuildStarPoints(const TSkyDome& dome, const glm::mat3& rotation, std::vector<TStarPoint>& out);

}  // namespace velmora
