#pragma once
#include <cstdint>
#include <optional>

namespace velmora {

// One rumble of the pad: how strong (0..1) and for how long.
struct TRumble {
  double Strength = 0.0;
  uint32_t DurationMs = 0;
};

// When the local car's pad should rumble: a knock scaled by how much speed a collision took
// off the car, and a short pulse at the start of the race.
class TRumbleCues {
 public:
  // Speed lost in one frame's collisions at which the knock is at full strength, units/s: a
  // wall hit at about top speed.
  static constexpr double kFullImpact = 300.0;
  // Less than this is a scrape against another car, not worth shaking the player's hands for.
  static constexpr double kSmallestImpact = 20.0;
  static constexpr uint32_t kImpactMs = 180;
  static constexpr uint32_t kStartMs = 250;
  static constexpr double kStartStrength = 0.6;

  // The local car's speed before and after this frame's collisions (units/s).
  static std::optional<TRumble> Impact(double speedBefore, double speedAfter);
  static TRumble Start() { return {kStartStrength, kStartMs}; }
};

}  // namespace velmora
