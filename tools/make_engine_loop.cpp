// Makes sound/car3.wav: one second of engine at 22050 Hz that loops without a click. The game
// plays it faster or slower for the engine speed.
//
// The loop holds exactly 45 engine cycles of 490 samples. Everything in it repeats with that
// cycle or is built around the loop as a ring (firing pulses whose tails wrap to the start,
// noise filtered twice round), so the last sample leads into the first like any other.
//
// Usage: make_engine_loop OUTPUT_WAV
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "sound_file.h"
#include "sound_filters.h"

namespace {

constexpr int kRate = velmora::tools::kSoundRate;  // Hz
constexpr int kCycles = 45;                         // engine cycles per loop: 45 Hz at the natural rate
constexpr int kCycleLength = kRate / kCycles;        // samples
constexpr int kFiringsPerCycle = 2;                 // four cylinders, four strokes
constexpr float kPeak = 0.8f;                       // full scale 1
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
static_assert(kCycleLength * kCycles == kRate, "the loop must hold a whole number of cycles");

// The steady rumble: harmonics of the cycle frequency, strongest at the firing frequency.
void add_rumble(std::vector<float>& loop) {
  constexpr std::array kAmplitudes = {0.45f, 1.0f, 0.30f, 0.55f, 0.18f, 0.28f, 0.08f, 0.14f, 0.05f, 0.07f};
  constexpr std::array kPhases = {0.0f, 1.1f, 2.3f, 0.4f, 4.0f, 2.9f, 5.1f, 1.7f, 3.3f, 0.9f};  // rad
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const float cycle_position = static_cast<float>(i % kCycleLength) / kCycleLength;
    for (std::size_t h = 0; h < kAmplitudes.size(); ++h) {
      loop[i] += 0.5f * kAmplitudes[h] * std::sin(kTwoPi * static_cast<float>(h + 1) * cycle_position + kPhases[h]);
    }
  }
}

// A knock at each firing: a short ringing burst, a little different each time so the loop does
// not sound like a buzzer. Tails past the end wrap to the start.
void add_firings(std::vector<float>& loop) {
  velmora::tools::WhiteNoise variation(31337);
  const std::size_t spacing = kCycleLength / kFiringsPerCycle;
  constexpr float kRing = 210.0f;      // Hz, the block and exhaust ringing
  constexpr float kDecay = 0.0045f;    // s
  for (std::size_t start = 0; start < loop.size(); start += spacing) {
    const float strength = 0.55f + 0.1f * variation();
    for (std::size_t k = 0; k < spacing * 2; ++k) {
      const float t = static_cast<float>(k) / kRate;
      loop[(start + k) % loop.size()] += strength * std::exp(-t / kDecay) * std::sin(kTwoPi * kRing * t);
    }
  }
}

// Mechanical noise, loudest at each firing. Filtering round the ring twice and keeping the
// second pass leaves no start-up edge to meet the end.
void add_clatter(std::vector<float>& loop) {
  velmora::tools::WhiteNoise source(8086);
  std::vector<float> raw(loop.size());
  for (float& sample : raw) sample = source();
  velmora::tools::OnePoleLowPass first;
  velmora::tools::OnePoleLowPass second;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const float filtered = second.process(first.process(raw[i], 700.0f, kRate), 700.0f, kRate);
      if (pass == 1) {
        const float cycle_position = static_cast<float>(i % kCycleLength) / kCycleLength;
        const float pulse = 0.5f + 0.5f * std::cos(kTwoPi * kFiringsPerCycle * cycle_position);
        loop[i] += 2.2f * filtered * (0.3f + 0.7f * pulse);
      }
    }
  }
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_WAV\n", argv[0]);
    return 2;
  }
  std::vector<float> loop(static_cast<std::size_t>(kRate), 0.0f);
  add_rumble(loop);
  add_firings(loop);
  add_clatter(loop);
  // The ringing bursts lean slightly positive; an offset would thump when the sound starts.
  double mean = 0.0;
  for (const float sample : loop) mean += sample;
  mean /= static_cast<double>(loop.size());
  for (float& sample : loop) sample -= static_cast<float>(mean);
  velmora::tools::normalize_peak(loop, kPeak);

  if (const auto error = velmora::tools::write_mono_sound(argv[1], loop, velmora::tools::SoundFormat::Wav16)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 1;
  }
  return 0;
}
