#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

namespace velmora {

// The pieces of a lens flare, in pixels of the view at its design size (631 × 758). Sizes
// come from the flare's Size: the streaks span Size pixels from end to end.
enum class TFlarePart : uint8_t {
  Glow,    // a soft disc around the source
  Streak,  // a long thin line through the source
  Ray,     // a short thin line out of the source
  Ring,    // a faint ring on the line from the source through the view's centre
};

struct TFlareElement {
  TFlarePart Part = TFlarePart::Glow;
  float Angle = 0.0f;     // radians, streaks and rays: their direction on screen
  float Length = 0.0f;    // pixels: half a streak's length, a ray's length, a glow's or ring's radius
  float Width = 0.0f;     // pixels: streaks and rays
  float Position = 0.0f;  // rings: 0 at the source, 1 at the view's centre, beyond it past 1
  glm::vec4 Colour{1.0f};
};

// The flare's pattern: a glow, numStreaks streaks, a fan of rays and numRings rings, all
// placed by `seed`, so one seed always gives the same flare.
std::vector<TFlareElement> BuildLensFlarePattern(float size, uint32_t seed, int numStreaks, int numRings);

}  // namespace velmora
