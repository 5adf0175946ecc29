/*
 * Turns a flare's size, seed and counts into a flat list of elements, without touching GL. One
 * generator, seeded once, supplies the streaks' turn, then the rays, then the rings, so the order
 * of the draws is part of the result: one more or one fewer shifts whatever is placed after it.
 */
#include "render/lens_flare_pattern.h"

#include <algorithm>
#include <numbers>
#include <random>

namespace velmora {

namespace {
constexpr int kRays = 20;
constexpr float kGlowShare = 0.12f;       // of Size: the glow's radius
constexpr float kStreakWidth = 3.0f;      // pixels
constexpr float kRayWidth = 1.5f;         // pixels
constexpr float kShortestRay = 0.04f;     // of Size
constexpr float kLongestRay = 0.18f;      // of Size
constexpr float kSmallestRing = 0.015f;   // of Size: radius
constexpr float kLargestRing = 0.07f;     // of Size: radius

// The generator's raw output, so the pattern is the same with every standard library.
class TPatternRandom {
 public:
  explicit TPatternRandom(uint32_t seed) : FEngine(seed) {}
  // Dropping 8 of the 32 bits leaves 24, as many as a float holds exactly, so the largest result
  // is 16777215 / 16777216 and never rounds up to 1.
  float Next() { return static_cast<float>(FEngine() >> 8) / 16777216.0f; }  // [0, 1)
  float Between(float low, float high) { return low + (high - low) * Next(); }

 private:
  std::mt19937 FEngine;
};
}  // namespace

std::vector<TFlareElement> BuildLensFlarePattern(const float size, const uint32_t seed, const int numStreaks,
                                                 const int numRings) {
  TPatternRandom random(seed);
  constexpr float pi = std::numbers::pi_v<float>;
  std::vector<TFlareElement> pattern;
  pattern.push_back({TFlarePart::Glow, 0.0f, size * kGlowShare, 0.0f, 0.0f, {1.0f, 0.95f, 0.8f, 0.9f}});
  const int streaks = std::max(numStreaks, 0);
  // Drawn even when there are no streaks, so the rays and rings stay put whatever numStreaks is.
  const float streakTurn = random.Between(0.0f, pi);
  for (int i = 0; i < streaks; ++i) {
    // A streak runs both ways from the source, so half a turn holds them all: four streaks lie 45
    // degrees apart.
    const float angle = streakTurn + pi * static_cast<float>(i) / static_cast<float>(streaks);
    pattern.push_back({TFlarePart::Streak, angle, size * 0.5f, kStreakWidth, 0.0f, {1.0f, 1.0f, 0.9f, 0.55f}});
  }
  for (int i = 0; i < kRays; ++i) {
    const float angle = random.Between(0.0f, 2.0f * pi);
    const float length = size * random.Between(kShortestRay, kLongestRay);
    pattern.push_back({TFlarePart::Ray, angle, length, kRayWidth, 0.0f, {1.0f, 0.95f, 0.85f, 0.35f}});
  }
  // The rings draw last, so another numRings leaves the rays as they were.
  for (int i = 0; i < std::max(numRings, 0); ++i) {
    const float position = random.Between(0.25f, 2.0f);
    const float radius = size * random.Between(kSmallestRing, kLargestRing);
    // Pale colours that lean toward one hue each.
    const glm::vec4 colour{random.Between(0.5f, 1.0f), random.Between(0.5f, 1.0f), random.Between(0.5f, 1.0f),
                           random.Between(0.12f, 0.25f)};
    pattern.push_back({TFlarePart::Ring, 0.0f, radius, 0.0f, position, colour});
  }
  return pattern;
}

}  // namespace velmora
