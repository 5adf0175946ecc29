// Small filters and a noise source shared by the sound generators.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace velmora::tools {

// White noise in [-1, 1] from the raw engine output, so it is the same on every standard library.
class WhiteNoise {
 public:
  explicit WhiteNoise(const std::uint32_t seed) : random_(seed) {}
  float operator()() { return static_cast<float>(static_cast<double>(random_()) / 4294967295.0 * 2.0 - 1.0); }

 private:
  std::mt19937 random_;
};

// A state-variable filter in its trapezoidal form, which stays stable while its cutoff moves
// from one sample to the next (wind gusts, screeching tyres).
class StateVariableFilter {
 public:
  struct Outputs {
    float low;
    float band;
    float high;
  };

  Outputs process(const float input, const float cutoff_hz, const float resonance_q, const float rate_hz) {
    const float g = std::tan(std::numbers::pi_v<float> * cutoff_hz / rate_hz);
    const float k = 1.0f / resonance_q;
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = input - state2_;
    const float v1 = a1 * state1_ + a2 * v3;
    const float v2 = state2_ + a2 * state1_ + a3 * v3;
    state1_ = 2.0f * v1 - state1_;
    state2_ = 2.0f * v2 - state2_;
    return {v2, v1, input - k * v1 - v2};
  }

 private:
  float state1_ = 0.0f;
  float state2_ = 0.0f;
};

class OnePoleLowPass {
 public:
  float process(const float input, const float cutoff_hz, const float rate_hz) {
    const float a = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff_hz / rate_hz);
    state_ += a * (input - state_);
    return state_;
  }

 private:
  float state_ = 0.0f;
};

}  // namespace velmora::tools
