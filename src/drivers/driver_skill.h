#pragma once
#include <cstdint>

namespace velmora {

// How a computer driver takes the road. Skill changes only the line and the braking: every
// driver has the same car and the same physics as a player.
struct TDriverSkill {
  double LookAhead;      // units along the road to the point the driver steers for
  double CornerSpeed;    // units/s through a right-angled corner
  double BrakeTrust;     // share of the car's real braking the driver counts on (< 1: early)
};

constexpr int32_t kMinDriverSkill = 1;
constexpr int32_t kMaxDriverSkill = 3;
constexpr int32_t kDefaultDriverSkill = 2;

// The settings for skill 1 (careful) to 3 (fast); out-of-range levels are clamped.
TDriverSkill DriverSkill(int32_t ALevel);

}  // namespace velmora
