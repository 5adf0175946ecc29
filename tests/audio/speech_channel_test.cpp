/*
 * Plays generated sine tones through the OpenAL sound manager and judges them by the recorded
 * output. Each test hands over PCM inside a Record callback while RunFrames keeps the manager
 * updated, then measures the loud span, and in two tests the pitch, once the device is closed.
 * Playback runs in real time, so the sleeps and run lengths are part of what is tested, and the
 * tolerances allow for scheduling.
 */
#include "audio/speech_channel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/openal_sound_manager.h"
#include "audio/wave_recording.h"

namespace velmora {
namespace {

using tests::LoudSpan;
using tests::Record;
using tests::RunFrames;
using tests::TRecording;

constexpr int kRate = 22050;  // Hz, espeak-ng's

// Starts at phase zero and drops a fractional last sample: 0.05 s at 22050 Hz gives 1102 samples.
// At 440 Hz that is almost exactly 22 cycles, so repeated pieces join without an audible jump.
std::vector<int16_t> Tone(double hz, double seconds, int rate = kRate) {
  std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < pcm.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(16383.0 * std::sin(2.0 * std::numbers::pi * hz * i / rate)));
  }
  return pcm;
}

class SpeechChannelTest : public ::testing::Test {
 protected:
  // The configuration path must be in the environment before the process makes its first OpenAL
  // call.
  void SetUp() override { tests::TWaveOutput::Instance(); }
};

TEST_F(SpeechChannelTest, PiecesHandedOverFromAnotherThreadPlayAsOneStream) {
  constexpr int kPieces = 10;
  constexpr double kPieceSeconds = 0.05;  // s
  const TRecording recording = Record([&](TOpenALSoundManager& manager) {
    // Handed over faster than it plays, the way the speech thread synthesises.
    std::thread speaker([&] {
      // A 50 ms piece every 25 ms takes about 0.25 s to hand over and 0.5 s to play, so a backlog
      // builds up.
      for (int i = 0; i < kPieces; ++i) {
        manager.SpeechOutput().Play(Tone(440.0, kPieceSeconds), kRate);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
    });
    RunFrames(manager, 0.1);
    EXPECT_TRUE(manager.PcmPlaying()) << "the stream waits for the whole text";
    // Together with the first 0.1 s this makes 0.7 s, enough for the 0.5 s stream to finish.
    RunFrames(manager, 0.6);
    // A std::thread destroyed while joinable ends the process, and this one uses the manager by
    // reference.
    speaker.join();
    manager.Update();
    EXPECT_FALSE(manager.PcmPlaying());
  });
  const std::vector<float> mono = recording.Mono();
  const tests::TSpan span = LoudSpan(mono);
  ASSERT_FALSE(span.Empty);
  EXPECT_NEAR(recording.Seconds(span.Length()), kPieces * kPieceSeconds, 0.03);
  EXPECT_NEAR(tests::ToneFrequency(mono, span, recording.Rate), 440.0, 440.0 * 0.03);
  // No gap: every 10 ms of the stream is heard.
  const size_t window = recording.Rate / 100;
  for (size_t first = span.First; first + window <= span.Last; first += window) {
    // Rms takes an inclusive last index, hence the -1. A 10 ms window spans 4.4 periods of 440 Hz,
    // so a zero crossing alone cannot look like a gap.
    ASSERT_GT(tests::Rms(mono, first, first + window - 1), 0.05) << "gap at " << recording.Seconds(first) << " s";
  }
}

TEST_F(SpeechChannelTest, StopCutsOffWhatPlaysAndWhatWaits) {
  const TRecording recording = Record([&](TOpenALSoundManager& manager) {
    // After 0.3 s the first tone is still playing and the second has not started, so Stop has both
    // kinds to discard.
    manager.SpeechOutput().Play(Tone(440.0, 1.0), kRate);
    manager.SpeechOutput().Play(Tone(440.0, 1.0), kRate);
    RunFrames(manager, 0.3);
    manager.SpeechOutput().Stop();
    manager.Update();
    EXPECT_FALSE(manager.PcmPlaying());
    // Keeps recording after the stop, so a tone that came back would shorten the silent tail
    // measured below.
    RunFrames(manager, 0.3);
  });
  const tests::TSpan span = LoudSpan(recording.Mono());
  ASSERT_FALSE(span.Empty);
  EXPECT_NEAR(recording.Seconds(span.Length()), 0.3, 0.1);
  EXPECT_GT(recording.Seconds(recording.Frames() - span.Last), 0.2);
}

TEST_F(SpeechChannelTest, APieceAtAnotherRatePlaysAfterTheOneBefore) {
  const TRecording recording = Record([&](TOpenALSoundManager& manager) {
    const std::vector<int16_t> speech = Tone(440.0, 0.2, kRate);
    const std::vector<int16_t> beep = Tone(880.0, 0.2, 44100);
    manager.PlayPcm(speech.data(), speech.size(), kRate);
    manager.PlayPcm(beep.data(), beep.size(), 44100);
    RunFrames(manager, 0.6);
  });
  const std::vector<float> mono = recording.Mono();
  const tests::TSpan span = LoudSpan(mono);
  ASSERT_FALSE(span.Empty);
  EXPECT_NEAR(recording.Seconds(span.Length()), 0.4, 0.05);
  const size_t half = span.First + span.Length() / 2;
  // Leaving out 2000 frames on each side of the middle, about 45 ms at 44100 Hz, keeps the
  // changeover out of both measurements.
  EXPECT_NEAR(tests::ToneFrequency(mono, {span.First, half - 2000, false}, recording.Rate), 440.0, 15.0);
  EXPECT_NEAR(tests::ToneFrequency(mono, {half + 2000, span.Last, false}, recording.Rate), 880.0, 30.0);
}

}  // namespace
}  // namespace velmora
