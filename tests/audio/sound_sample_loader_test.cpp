/*
 * Runs the sample loader over game sounds from the data folder and over small files written on the
 * spot, then compares the decoded rate, channel count and PCM. The parameterised suite uses the
 * library overload, which files the sample under a name without its folder. The stereo test uses
 * the overload that fills a sample owned by the caller. The last test checks that a failed load
 * leaves the library empty.
 */
#include "audio/sound_sample_loader.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "scene/sound_library.h"

namespace velmora {
namespace {

const std::string kDataDir = std::string(VELMORA_SOURCE_DIR) + "/data/";

// Works in int because the magnitude of -32768 is 32768, one more than int16_t can hold. Empty PCM
// gives 0.
int Peak(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (const int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

struct TDataFile {
  const char* FileName;   // under data/
  const char* Name;       // in the library
  double MinSeconds;      // s

  // GoogleTest finds this by argument-dependent lookup and names the file in its output instead of
  // dumping the struct's bytes.
  friend void PrintTo(const TDataFile& c, std::ostream* out) { *out << c.FileName; }
};

class LoadGameSoundTest : public ::testing::TestWithParam<TDataFile> {};

TEST_P(LoadGameSoundTest, DecodesToSixteenBitMonoAt22050Hz) {
  TSoundLibrary library;
  const TSoundSample& sample = LoadSoundSample(library, kDataDir + GetParam().FileName);
  // The address is compared below: the returned reference must be the library's own entry, not a
  // copy.
  EXPECT_EQ(library.Find(GetParam().Name), &sample);
  EXPECT_EQ(sample.FileName, kDataDir + GetParam().FileName);
  EXPECT_EQ(sample.SampleRate, 22050);
  EXPECT_EQ(sample.Channels, 1);
  // With one channel, samples equal frames, so 7.0 s at 22050 Hz needs more than 154350 of them.
  EXPECT_GT(static_cast<double>(sample.Pcm.size()) / sample.SampleRate, GetParam().MinSeconds);
  EXPECT_GT(Peak(sample.Pcm), 1000) << "decoded to near silence";
}

INSTANTIATE_TEST_SUITE_P(GameSounds, LoadGameSoundTest,
                         ::testing::Values(TDataFile{"ChillyWind.mp3", "ChillyWind.mp3", 7.0},
                                           TDataFile{"howl.mp3", "howl.mp3", 3.0},
                                           TDataFile{"sound/car3.wav", "car3.wav", 0.9},
                                           TDataFile{"sound/car_brake.wav", "car_brake.wav", 0.7}));

TEST(SoundSampleLoaderTest, KeepsTheChannelsOfAStereoFile) {
  const tests::TTempFolder folder;
  const std::string fileName = folder.File("stereo.wav");
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const std::vector<int16_t> frames = {100, -100, 200, -200, 300, -300};
  SNDFILE* file = sf_open(fileName.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  // The count is in frames, not samples: 3 frames of 2 channels are the 6 values above.
  sf_writef_short(file, frames.data(), 3);
  sf_close(file);

  TSoundSample sample;
  LoadSoundSample(sample, fileName);
  EXPECT_EQ(sample.SampleRate, 44100);
  EXPECT_EQ(sample.Channels, 2);
  EXPECT_EQ(sample.Pcm, frames);
}

TEST(SoundSampleLoaderTest, AFileThatCannotBeLoadedThrowsNamingItAndAddsNothing) {
  const tests::TTempFolder folder;
  const std::string notSound = folder.File("notes.wav");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // loader opens it.
  std::ofstream(notSound) << "these are not the sounds you are looking for";
  for (const std::string& fileName : {folder.File("missing.wav"), notSound}) {
    SCOPED_TRACE(fileName);
    TSoundLibrary library;
    try {
      LoadSoundSample(library, fileName);
      // Reached only when the loader returns normally.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(fileName), std::string::npos) << e.what();
    }
    EXPECT_EQ(library.Count(), 0);
  }
}

}  // namespace
}  // namespace velmora
