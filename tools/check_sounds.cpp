// Reads sound files back through libsndfile (as the game will) and judges them by numbers:
// length, level, clipping and, for loops, how big the jump at the loop point is.
//
// Usage: check_sounds [--loop] FILE... (--loop applies to the files after it)
// Exits with 1 when a file cannot be read, is not mono at 22050 Hz, is silent, clips, or
// (as a loop) jumps at its loop point by more than three times its RMS sample-to-sample step.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sound_file.h"

namespace {

constexpr float kClipLevel = 0.999f;   // full scale 1
constexpr float kSilentPeak = 0.05f;   // full scale 1
constexpr double kSeamStepLimit = 3.0;  // times the RMS sample-to-sample step

double decibels(const double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

bool check(const std::string& path, const bool loop) {
  const std::optional<velmora::tools::LoadedSound> sound = velmora::tools::read_sound(path);
  if (!sound || sound->samples.empty()) {
    std::fprintf(stderr, "%s: libsndfile cannot read it\n", path.c_str());
    return false;
  }
  const std::vector<float>& samples = sound->samples;
  double sum_squares = 0.0;
  double sum = 0.0;
  float peak = 0.0f;
  std::size_t clipped = 0;
  double sum_step_squares = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    sum += samples[i];
    sum_squares += static_cast<double>(samples[i]) * samples[i];
    peak = std::max(peak, std::fabs(samples[i]));
    clipped += std::fabs(samples[i]) >= kClipLevel ? 1 : 0;
    if (i > 0) sum_step_squares += std::pow(static_cast<double>(samples[i]) - samples[i - 1], 2.0);
  }
  const auto count = static_cast<double>(samples.size());
  const double rms = std::sqrt(sum_squares / count);
  std::printf("%s: %d Hz, %d channel(s), %.3f s, peak %.1f dBFS, RMS %.1f dBFS, DC %.4f, %zu clipped", path.c_str(),
              sound->rate, sound->channels, count / sound->channels / sound->rate, decibels(peak), decibels(rms),
              sum / count, clipped);
  // A loop point is as smooth as the rest when the step across it is an ordinary step.
  const double seam_step = std::fabs(samples.front() - samples.back());
  const double typical_step = std::sqrt(sum_step_squares / std::max(count - 1.0, 1.0));
  if (loop) std::printf(", loop seam step %.4f (RMS step %.4f)", seam_step, typical_step);
  std::printf("\n");

  bool good = true;
  const auto fail = [&path, &good](const char* why) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why);
    good = false;
  };
  if (sound->channels != 1) fail("not mono");
  if (sound->rate != velmora::tools::kSoundRate) fail("not 22050 Hz");
  if (peak < kSilentPeak) fail("nearly silent");
  if (clipped > 0) fail("clips");
  if (loop && seam_step > kSeamStepLimit * typical_step) fail("clicks at the loop point");
  return good;
}

}  // namespace

int main(const int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [--loop] FILE...\n", argv[0]);
    return 2;
  }
  bool loop = false;
  bool all_good = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--loop") {
      loop = true;
      continue;
    }
    all_good = check(argument, loop) && all_good;
  }
  return all_good ? 0 : 1;
}
