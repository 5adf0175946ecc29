#pragma once
// Hearing what OpenAL mixes without a sound card: OpenAL Soft's wave-file backend writes its
// output into a file, in real time, from opening the device until closing it.
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/openal_sound_manager.h"
#include "common/temp_folder.h"
#include "scene/sound_library.h"

namespace velmora::tests {

// OpenAL Soft reads its configuration once per process, at its first call, so every manager
// of a test process records into the same file; each recording overwrites the last.
class TWaveOutput {
 public:
  static const TWaveOutput& Instance() {
    static const TWaveOutput output;
    return output;
  }
  const std::string& FileName() const { return FFileName; }
  static constexpr int Rate = 44100;  // Hz

 private:
  TWaveOutput() : FFileName(FFolder.File("out.wav")) {
    const std::string config = FFolder.File("alsoft.conf");
    std::ofstream(config) << "[general]\n"
                             "drivers=wave\n"
                             "channels=stereo\n"
                             "sample-type=int16\n"
                             "frequency=" << Rate << "\n"
                             "hrtf=false\n"
                             "stereo-encoding=panpot\n"
                             "dither=false\n"
                             "[wave]\n"
                             "file=" << FFileName << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
  }
  TTempFolder FFolder;
  std::string FFileName;
};

// What was recorded, as interleaved floats in [-1, 1].
struct TRecording {
  int Rate = 0;      // Hz
  int Channels = 0;
  std::vector<float> Samples;

  size_t Frames() const { return Channels > 0 ? Samples.size() / Channels : 0; }
  std::vector<float> Channel(int channel) const {
    std::vector<float> out(Frames());
    for (size_t f = 0; f < out.size(); ++f) out[f] = Samples[f * Channels + channel];
    return out;
  }
  std::vector<float> Mono() const {
    std::vector<float> out(Frames(), 0.0f);
    for (size_t f = 0; f < out.size(); ++f) {
      for (int c = 0; c < Channels; ++c) out[f] += Samples[f * Channels + c] / Channels;
    }
    return out;
  }
  double Seconds(size_t frames) const { return static_cast<double>(frames) / Rate; }
};

inline TRecording ReadRecording(const std::string& fileName) {
  TRecording recording;
  SF_INFO info{};
  SNDFILE* file = sf_open(fileName.c_str(), SFM_READ, &info);
  if (!file) return recording;
  recording.Rate = info.samplerate;
  recording.Channels = info.channels;
  std::vector<float> chunk(4096 * static_cast<size_t>(info.channels));
  for (sf_count_t n; (n = sf_readf_float(file, chunk.data(), 4096)) > 0;) {
    recording.Samples.insert(recording.Samples.end(), chunk.begin(), chunk.begin() + n * info.channels);
  }
  sf_close(file);
  return recording;
}

// Opens the default (recording) device, lets `play` drive it, closes it and reads back the
// file. An inactive manager gives an empty recording.
inline TRecording Record(const std::function<void(TOpenALSoundManager&)>& play) {
  const std::string& fileName = TWaveOutput::Instance().FileName();
  {
    TOpenALSoundManager manager;
    if (!manager.Active()) return {};
    play(manager);
  }
  return ReadRecording(fileName);
}

// Lets the mixer run for `seconds`, with a frame's Update every 10 ms.
inline void RunFrames(TOpenALSoundManager& manager, double seconds, const std::function<void()>& eachFrame = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (eachFrame) eachFrame();
    manager.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The stretch from the first to the last frame louder than `threshold`.
struct TSpan {
  size_t First = 0;
  size_t Last = 0;  // inclusive
  bool Empty = true;
  size_t Length() const { return Empty ? 0 : Last - First + 1; }
};

inline TSpan LoudSpan(const std::vector<float>& signal, float threshold = 0.02f) {
  TSpan span;
  for (size_t i = 0; i < signal.size(); ++i) {
    if (std::fabs(signal[i]) <= threshold) continue;
    if (span.Empty) span.First = i;
    span.Last = i;
    span.Empty = false;
  }
  return span;
}

inline double Rms(const std::vector<float>& signal, size_t first, size_t last) {
  double sum = 0.0;
  for (size_t i = first; i <= last && i < signal.size(); ++i) sum += double(signal[i]) * signal[i];
  return last >= first ? std::sqrt(sum / double(last - first + 1)) : 0.0;
}

// The frequency of a pure tone from how often it crosses zero; the hysteresis keeps noise
// near zero from counting.
inline double ToneFrequency(const std::vector<float>& signal, const TSpan& span, int rate) {
  constexpr float kHysteresis = 0.01f;
  int crossings = 0;
  size_t firstCrossing = 0;
  size_t lastCrossing = 0;
  int side = 0;
  for (size_t i = span.First; i <= span.Last; ++i) {
    const int now = signal[i] > kHysteresis ? 1 : signal[i] < -kHysteresis ? -1 : 0;
    if (now == 0 || now == side) continue;
    if (side != 0) {
      if (crossings == 0) firstCrossing = i;
      lastCrossing = i;
      ++crossings;
    }
    side = now;
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) / 2.0 / (double(lastCrossing - firstCrossing) / rate);
}

// A sine sample of `hz` Hz lasting `seconds`, at half of full scale.
inline TSoundSample& AddTone(TSoundLibrary& library, const std::string& name, double hz, double seconds,
                             int rate = 22050) {
  TSoundSample& sample = library.Add(name);
  sample.SampleRate = rate;
  sample.Channels = 1;
  sample.Pcm.resize(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < sample.Pcm.size(); ++i) {
    sample.Pcm[i] = static_cast<int16_t>(std::lround(16383.0 * std::sin(2.0 * std::numbers::pi * hz * i / rate)));
  }
  return sample;
}

}  // namespace velmora::tests
