/*
 * Decodes a sound file block by block through libsndfile into interleaved 16-bit values. The
 * overload taking a sample does the decoding and writes to its target only after the last check.
 * The library overload decodes into a local sample first and calls Add only once that has
 * succeeded, then moves the result into the entry.
 */
#include "audio/sound_sample_loader.h"

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "scene/sound_library.h"

namespace velmora {

namespace {

constexpr sf_count_t kReadFrames = 4096;  // frames decoded per call

struct TSndFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using TSndFile = std::unique_ptr<SNDFILE, TSndFileCloser>;

[[noreturn]] void Fail(const std::string& fileName, const std::string& why) {
  throw std::runtime_error("Cannot load sound file \"" + fileName + "\": " + why);
}

}  // namespace

void LoadSoundSample(TSoundSample& sample, const std::string& fileName) {
  SF_INFO info{};
  const TSndFile file(sf_open(fileName.c_str(), SFM_READ, &info));
  // With no handle to ask, sf_strerror(nullptr) gives the reason the last open failed.
  if (!file) Fail(fileName, sf_strerror(nullptr));
  if (info.channels <= 0 || info.samplerate <= 0) Fail(fileName, "no audio format");
  // Compressed and floating-point sources can overshoot full scale; clip instead of wrapping.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

  // Read until the decoder runs dry: the frame count of an MP3 is only an estimate.
  std::vector<int16_t> pcm;
  // Room for one block across all channels: 4096 stereo frames need 8192 values.
  std::vector<int16_t> chunk(static_cast<size_t>(kReadFrames * info.channels));
  for (;;) {
    const sf_count_t frames = sf_readf_short(file.get(), chunk.data(), kReadFrames);
    if (frames <= 0) break;
    // The count is in frames, so a short last read of 100 stereo frames appends 200 values.
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + frames * info.channels);
  }
  // The loop ends alike on end of file and on a decoding error; only sf_error tells them apart.
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) Fail(fileName, sf_strerror(file.get()));

  sample.FileName = fileName;
  sample.Pcm = std::move(pcm);
  sample.SampleRate = info.samplerate;
  sample.Channels = info.channels;
}

TSoundSample& LoadSoundSample(TSoundLibrary& library, const std::string& fileName) {
  TSoundSample loaded;
  LoadSoundSample(loaded, fileName);
  TSoundSample& sample = library.Add(std::filesystem::path(fileName).filename().string(), fileName);
  sample.Pcm = std::move(loaded.Pcm);
  sample.SampleRate = loaded.SampleRate;
  sample.Channels = loaded.Channels;
  return sample;
}

}  // namespace velmora
