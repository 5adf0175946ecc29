// Writing and reading mono sound files through libsndfile, for the sound generators and the
// sound checker.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::tools {

inline constexpr int kSoundRate = 22050;  // Hz, every sound of the game

enum class SoundFormat { Wav16, Mp3 };

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFilePtr = std::unique_ptr<SNDFILE, SoundFileCloser>;

// Scales the samples so the loudest one reaches `peak` (full scale is 1).
inline void normalize_peak(std::vector<float>& samples, const float peak) {
  float loudest = 0.0f;
  for (const float sample : samples) loudest = std::max(loudest, std::fabs(sample));
  if (loudest <= 0.0f) return;
  for (float& sample : samples) sample *= peak / loudest;
}

// Writes mono samples in [-1, 1]; returns an error message, or nothing on success.
inline std::optional<std::string> write_mono_sound(const std::string& path, const std::vector<float>& samples,
                                                   const SoundFormat format, const int rate = kSoundRate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format == SoundFormat::Mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)
                                           : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const SoundFilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) return path + ": " + sf_strerror(nullptr);
  if (format == SoundFormat::Mp3) {
    // Constant bit rate keeps the length the decoder reports exact; 0.5 on libsndfile's
    // 0 (best) to 1 (smallest) scale is plenty for wind and a distant howl.
    int mode = SF_BITRATE_MODE_CONSTANT;
    double level = 0.5;
    sf_command(file.get(), SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
    sf_command(file.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
  }
  const auto frames = static_cast<sf_count_t>(samples.size());
  if (sf_writef_float(file.get(), samples.data(), frames) != frames) {
    return path + ": " + sf_strerror(file.get());
  }
  return std::nullopt;
}

struct LoadedSound {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved when there is more than one channel
};

inline std::optional<LoadedSound> read_sound(const std::string& path) {
  SF_INFO info{};
  const SoundFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file || info.channels <= 0) return std::nullopt;
  LoadedSound sound{info.samplerate, info.channels, {}};
  // An MP3's frame count is only an estimate until it is decoded, so read until the end.
  std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
  for (;;) {
    const sf_count_t read = sf_readf_float(file.get(), block.data(), 4096);
    if (read <= 0) break;
    sound.samples.insert(sound.samples.end(), block.begin(), block.begin() + read * info.channels);
  }
  return sound;
}

}  // namespace velmora::tools
