// Makes howl.mp3: about four seconds of a wolf howling far away: a tone that glides up,
// wavers and sinks, with a few harmonics and a breathy edge, dulled by distance and carried
// on through a reverberant echo until it fades out.
//
// Usage: make_howl_sound OUTPUT_MP3
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "sound_file.h"
#include "sound_filters.h"

namespace {

constexpr float kRate = velmora::tools::kSoundRate;  // Hz
constexpr float kSeconds = 4.0f;                      // s
constexpr float kPeak = 0.6f;  // full scale 1; MP3 decoding overshoots a little
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float smoothstep(const float edge0, const float edge1, const float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Pitch (Hz) at time t (s): a quick rise, a long slightly sinking hold, a fall at the end.
float pitch(const float t) {
  const float rise = smoothstep(0.0f, 0.55f, t);
  const float sink = smoothstep(0.6f, 2.8f, t);
  const float fall = smoothstep(2.6f, 3.3f, t);
  const float vibrato = 1.0f + 0.012f * std::sin(kTwoPi * 5.2f * t) * smoothstep(0.5f, 1.2f, t);
  return (360.0f + 270.0f * rise - 70.0f * sink - 140.0f * fall) * vibrato;
}

// Loudness in [0, 1] at time t (s).
float loudness(const float t) { return smoothstep(0.0f, 0.35f, t) * (1.0f - smoothstep(2.5f, 3.35f, t)); }

// A Schroeder reverberator: parallel feedback combs, then allpasses to smear the echoes.
class Reverb {
 public:
  Reverb() {
    for (std::size_t i = 0; i < kCombDelays.size(); ++i) {
      combs_[i].assign(static_cast<std::size_t>(kCombDelays[i] * kRate), 0.0f);
    }
    for (std::size_t i = 0; i < kAllpassDelays.size(); ++i) {
      allpasses_[i].assign(static_cast<std::size_t>(kAllpassDelays[i] * kRate), 0.0f);
    }
  }

  float process(const float input) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < combs_.size(); ++i) {
      std::vector<float>& line = combs_[i];
      float& slot = line[position_ % line.size()];
      const float delayed = slot;
      slot = input + kCombFeedback * delayed;
      sum += delayed;
    }
    float out = sum / static_cast<float>(combs_.size());
    for (std::vector<float>& line : allpasses_) {
      float& slot = line[position_ % line.size()];
      const float delayed = slot;
      slot = out + kAllpassGain * delayed;
      out = delayed - kAllpassGain * slot;
    }
    ++position_;
    return out;
  }

 private:
  static constexpr std::array kCombDelays = {0.0297f, 0.0371f, 0.0411f, 0.0437f};  // s
  static constexpr std::array kAllpassDelays = {0.0050f, 0.0017f};                 // s
  static constexpr float kCombFeedback = 0.80f;
  static constexpr float kAllpassGain = 0.7f;
  std::array<std::vector<float>, kCombDelays.size()> combs_;
  std::array<std::vector<float>, kAllpassDelays.size()> allpasses_;
  std::size_t position_ = 0;
};

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_MP3\n", argv[0]);
    return 2;
  }
  const auto length = static_cast<std::size_t>(kSeconds * kRate);
  constexpr std::array kHarmonics = {1.0f, 0.38f, 0.16f, 0.07f, 0.03f};  // relative amplitudes

  velmora::tools::WhiteNoise noise(7);
  velmora::tools::StateVariableFilter breath;
  velmora::tools::OnePoleLowPass distance;
  Reverb reverb;
  std::vector<float> echo(static_cast<std::size_t>(0.33f * kRate), 0.0f);  // a far slope answering back
  std::vector<float> howl(length);
  float phase = 0.0f;  // cycles
  for (std::size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float f = pitch(t);
    phase += f / kRate;
    phase -= std::floor(phase);
    float voice = 0.0f;
    for (std::size_t h = 0; h < kHarmonics.size(); ++h) {
      voice += kHarmonics[h] * std::sin(kTwoPi * static_cast<float>(h + 1) * phase);
    }
    voice += 0.5f * breath.process(noise(), f * 2.0f, 4.0f, kRate).band;
    const float dry = distance.process(voice * loudness(t), 1600.0f, kRate);

    float& echo_slot = echo[i % echo.size()];
    const float echoed = echo_slot;
    echo_slot = dry + 0.35f * echoed;
    const float wet = reverb.process(dry + 0.5f * echoed);
    howl[i] = 0.45f * dry + 0.55f * wet + 0.25f * echoed;
  }
  // Let the last of the echo die away instead of stopping short.
  for (std::size_t i = 0; i < length; ++i) {
    howl[i] *= 1.0f - smoothstep(kSeconds - 0.5f, kSeconds, static_cast<float>(i) / kRate);
  }
  velmora::tools::normalize_peak(howl, kPeak);
  if (const auto error = velmora::tools::write_mono_sound(argv[1], howl, velmora::tools::SoundFormat::Mp3)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 1;
  }
  return 0;
}
