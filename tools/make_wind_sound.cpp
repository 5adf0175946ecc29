// Makes ChillyWind.mp3: eight seconds of cold wind, noise through filters whose pitch and
// loudness follow slow gusts. The gusts repeat every eight seconds and the tail is blended
// into the head, so the game can loop it.
//
// Usage: make_wind_sound OUTPUT_MP3
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "sound_file.h"
#include "sound_filters.h"

namespace {

constexpr float kRate = velmora::tools::kSoundRate;  // Hz
constexpr float kSeconds = 8.0f;                      // s, one loop
constexpr float kBlendSeconds = 1.0f;                 // s of tail blended over the head
constexpr float kPeak = 0.6f;  // full scale 1; MP3 decoding overshoots a little

// Gust strength in [0, 1] at time t (s); whole cycles per loop so it repeats seamlessly.
float gust(const float t) {
  constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  const float phase = kTwoPi * t / kSeconds;
  const float wave = 0.45f * std::sin(phase + 0.4f) + 0.30f * std::sin(3.0f * phase + 2.1f) +
                     0.15f * std::sin(7.0f * phase + 4.0f) + 0.10f * std::sin(13.0f * phase + 1.3f);
  return 0.5f + 0.5f * wave;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_MP3\n", argv[0]);
    return 2;
  }
  const auto loop_length = static_cast<std::size_t>(kSeconds * kRate);
  const auto blend_length = static_cast<std::size_t>(kBlendSeconds * kRate);
  // A second of run-in lets the filters settle before the part that is kept.
  const auto run_in = static_cast<std::size_t>(kRate);

  velmora::tools::WhiteNoise noise(20240117);
  velmora::tools::StateVariableFilter howling;
  velmora::tools::StateVariableFilter whistle;
  velmora::tools::OnePoleLowPass rumble;
  std::vector<float> wind;
  wind.reserve(run_in + loop_length + blend_length);
  for (std::size_t i = 0; i < run_in + loop_length + blend_length; ++i) {
    const float t = static_cast<float>(static_cast<double>(i) - static_cast<double>(run_in)) / kRate;
    const float strength = gust(t);
    const float input = noise();
    // A broad band that rises with the gust, a thin whistle above it and a low rumble below.
    const float body = howling.process(input, 280.0f + 520.0f * strength, 1.2f, kRate).band;
    const float thin = whistle.process(input, 900.0f + 700.0f * strength * strength, 9.0f, kRate).band;
    const float low = rumble.process(input, 180.0f, kRate);
    const float loudness = 0.25f + 0.75f * strength * strength;
    wind.push_back(loudness * (body + 0.35f * strength * thin + 0.6f * low));
  }

  // The gusts repeat exactly, so the sound one loop later differs only in its noise: blend it
  // in with equal power and the loop point cannot be heard.
  std::vector<float> loop(wind.begin() + static_cast<std::ptrdiff_t>(run_in),
                          wind.begin() + static_cast<std::ptrdiff_t>(run_in + loop_length));
  for (std::size_t i = 0; i < blend_length; ++i) {
    const float angle = 0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(blend_length);
    loop[i] = loop[i] * std::sin(angle) + wind[run_in + loop_length + i] * std::cos(angle);
  }
  velmora::tools::normalize_peak(loop, kPeak);
  if (const auto error = velmora::tools::write_mono_sound(argv[1], loop, velmora::tools::SoundFormat::Mp3)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 1;
  }
  return 0;
}
