// Makes sound/car_brake.wav: under a second of tyres screeching on a frozen road: a squeal
// whose pitch jitters as the rubber sticks and slips, with hiss around it.
//
// Usage: make_brake_sound OUTPUT_WAV
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "sound_file.h"
#include "sound_filters.h"

namespace {

constexpr float kRate = velmora::tools::kSoundRate;  // Hz
constexpr float kSeconds = 0.8f;                      // s
constexpr float kPeak = 0.8f;                         // full scale 1
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float smoothstep(const float edge0, const float edge1, const float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_WAV\n", argv[0]);
    return 2;
  }
  const auto length = static_cast<std::size_t>(kSeconds * kRate);
  velmora::tools::WhiteNoise noise(4242);
  velmora::tools::WhiteNoise wobble_source(99);
  velmora::tools::OnePoleLowPass wobble;  // slow random drift of the squeal's pitch
  velmora::tools::StateVariableFilter hiss;
  std::vector<float> screech(length);
  float phase = 0.0f;  // cycles
  for (std::size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float drift = wobble.process(wobble_source(), 25.0f, kRate);
    // The squeal sags as the car slows, and chatters at the stick-slip rate of about 32 Hz.
    const float frequency = (1150.0f - 180.0f * t / kSeconds) * (1.0f + 1.5f * drift);
    phase += frequency / kRate;
    phase -= std::floor(phase);
    const float chatter = 0.75f + 0.25f * std::sin(kTwoPi * 32.0f * t);
    const float squeal = std::sin(kTwoPi * phase) + 0.45f * std::sin(2.0f * kTwoPi * phase + 0.7f) +
                         0.2f * std::sin(3.0f * kTwoPi * phase + 1.9f);
    const float rush = hiss.process(noise(), 2600.0f, 1.5f, kRate).band;
    const float envelope = smoothstep(0.0f, 0.03f, t) * (1.0f - smoothstep(kSeconds - 0.28f, kSeconds, t));
    screech[i] = envelope * (chatter * squeal * 0.6f + 0.9f * rush);
  }
  velmora::tools::normalize_peak(screech, kPeak);
  if (const auto error = velmora::tools::write_mono_sound(argv[1], screech, velmora::tools::SoundFormat::Wav16)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 1;
  }
  return 0;
}
