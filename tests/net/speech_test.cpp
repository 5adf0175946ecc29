/*
 * Runs the speech service on the real espeak-ng engine, with an output that stores every piece and
 * stop instead of playing it. A test starts speech or a beep, waits for the first piece or until
 * the service is idle, and then measures a copy of the stored events: samples divided by rate give
 * seconds, and the peak tells sound from silence. The output is declared before the service that
 * holds a pointer to it, so it outlives that service. Failed engine starts are tested in child
 * processes, which report through their exit code and stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/clock.h"
#include "common/settings.h"
#include "net/network_module.h"
#include "net/default_voice.h"
#include "net/speech_engine.h"

namespace velmora {
namespace {

using TClock = std::chrono::steady_clock;

// Remembers what the voice service hands over, and when.
class TRecordingOutput final : public ISpeechOutput {
 public:
  // Either a piece of sound or a stop. A stop has no samples and a rate of 0, so it adds nothing
  // when samples are summed.
  struct TEvent {
    bool Stop;
    std::vector<int16_t> Pcm;
    int Rate;  // Hz
    TClock::time_point At;
  };

  // The time is taken before Add waits for the lock, so At is the moment of the hand-over.
  void Play(std::vector<int16_t> pcm, int rate) override { Add({false, std::move(pcm), rate, TClock::now()}); }
  void Stop() override { Add({true, {}, 0, TClock::now()}); }

  // Returns a copy made under the lock, so a test can walk through it while more pieces arrive.
  std::vector<TEvent> Events() const {
    const std::lock_guard lock(FMutex);
    return FEvents;
  }
  // Blocks until at least count pieces have come; stops do not count. There is no time limit, so
  // it is only for use after a Speak that must produce sound.
  void WaitForPieces(size_t count) const {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return std::count_if(FEvents.begin(), FEvents.end(), [](const TEvent& e) { return !e.Stop; }) >= long(count); });
  }

 private:
  void Add(TEvent event) {
    {
      const std::lock_guard lock(FMutex);
      FEvents.push_back(std::move(event));
    }
    // Notified after the lock is released, so the woken test can take it at once.
    FChanged.notify_all();
  }
  // Mutable, so that the const readers can lock and wait.
  mutable std::mutex FMutex;
  mutable std::condition_variable FChanged;
  std::vector<TEvent> FEvents;
};

size_t Samples(const std::vector<TRecordingOutput::TEvent>& events, size_t from = 0) {
  size_t total = 0;
  for (size_t i = from; i < events.size(); ++i) total += events[i].Pcm.size();
  return total;
}

// The largest distance from zero over all pieces, or 0 without samples. Widening to int lets
// -32768 count as 32768, which int16_t cannot hold.
int Peak(const std::vector<TRecordingOutput::TEvent>& events) {
  int peak = 0;
  for (const auto& e : events) {
    for (const int16_t s : e.Pcm) peak = std::max(peak, std::abs(int(s)));
  }
  return peak;
}

// Twenty sentences last about a minute, so one is roughly three seconds. The tests choose their
// counts and time bounds by that.
std::string LongText(int sentences) {
  std::string text;
  for (int i = 0; i < sentences; ++i) text += "The race is on and every car is racing round the track. ";
  return text;
}

TEST(EspeakVoiceServiceTest, ListsTheInstalledVoicesAndSelectsOne) {
  TEspeakVoiceService service(nullptr);
  const std::vector<std::string> voices = service.Voices();
  ASSERT_FALSE(voices.empty());
  EXPECT_NE(std::find(voices.begin(), voices.end(), "English (America)"), voices.end());
  EXPECT_NO_THROW(service.SetVoice(0));
  EXPECT_NO_THROW(service.SetVoice(static_cast<int>(voices.size()) - 1));
  // The first and last places were accepted above; -1 and the size itself are their nearest
  // neighbours outside the range.
  EXPECT_THROW(service.SetVoice(-1), std::out_of_range);
  EXPECT_THROW(service.SetVoice(static_cast<int>(voices.size())), std::out_of_range);

  // Each voice's languages line up with its name: the game's default voice is found by them.
  const std::vector<std::vector<std::string>> languages = service.VoiceLanguages();
  // An ASSERT, because languages is indexed below with a position found in voices.
  ASSERT_EQ(languages.size(), voices.size());
  const auto american = std::find(voices.begin(), voices.end(), "English (America)") - voices.begin();
  EXPECT_NE(std::find(languages[american].begin(), languages[american].end(), "en-us"), languages[american].end());
  EXPECT_EQ(voices[DefaultVoiceIndex(languages, "en-us")], "English (America)");
}

TEST(EspeakVoiceServiceTest, SpeakReturnsAtOnceAndTheSpeechStreamsInAfterwards) {
  TRecordingOutput output;
  TEspeakVoiceService service(&output);
  // The rate is 0 when the engine did not start, and the length in seconds below divides by it.
  ASSERT_GT(service.SampleRate(), 0);
  service.SetVoice(0);

  service.Speak(LongText(4), false);
  const TClock::time_point returned = TClock::now();
  service.WaitUntilIdle();

  const auto events = output.Events();
  ASSERT_GT(events.size(), 1u) << "the speech came in one piece, not streamed";
  // The last piece must be later than the return from Speak, so synthesis was still going on when
  // the caller got control back.
  EXPECT_LT(returned, events.back().At) << "Speak waited for the synthesis";
  for (const auto& e : events) {
    ASSERT_FALSE(e.Stop);
    EXPECT_EQ(e.Rate, service.SampleRate());
  }
  EXPECT_GT(double(Samples(events)) / service.SampleRate(), 5.0) << "s of speech";
  EXPECT_GT(Peak(events), 3000) << "the speech is (near) silent";
}

TEST(EspeakVoiceServiceTest, AnInterruptingSpeakCutsOffTheSpeechAndDropsWhatWaits) {
  TRecordingOutput output;
  TEspeakVoiceService service(&output);
  ASSERT_GT(service.SampleRate(), 0);
  service.Speak(LongText(20), false);  // about a minute of speech
  service.Speak(LongText(20), false);
  // Makes sure the first text is already sounding while the second waits, so the interruption has
  // both something to cut off and something to drop.
  output.WaitForPieces(1);
  service.Speak("Go", true);
  service.WaitUntilIdle();

  const auto events = output.Events();
  const auto stop = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.Stop; });
  // An ASSERT, because the stop's position splits the events into two ranges below.
  ASSERT_NE(stop, events.end()) << "the output was not stopped";
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.Stop; }), 1);
  const double before = double(Samples({events.begin(), stop})) / service.SampleRate();  // s
  const double after = double(Samples({stop, events.end()})) / service.SampleRate();     // s
  // Uncut, the first text alone would last about a minute.
  EXPECT_LT(before, 30.0) << "the first text was not cut off";
  EXPECT_GT(after, 0.1) << "\"Go\" was not said";
  // Had the waiting second text survived, it would add about another minute here.
  EXPECT_LT(after, 2.0) << "more than \"Go\" came after the cut-off";
}

TEST(EspeakVoiceServiceTest, BeepsASineThroughTheSameOutput) {
  TRecordingOutput output;
  TEspeakVoiceService service(&output);
  service.Beep(880, 200);
  // A beep without pitch and one without length must produce no event, which is why exactly one is
  // expected below.
  service.Beep(0, 200);
  service.Beep(880, 0);
  service.WaitUntilIdle();

  const auto events = output.Events();
  ASSERT_EQ(events.size(), 1u);
  const auto& beep = events[0];
  EXPECT_EQ(beep.Rate, service.SampleRate());
  // 200 ms is a fifth of a second, for example 4410 samples at 22050 Hz.
  EXPECT_EQ(beep.Pcm.size(), size_t(beep.Rate) / 5);
  int crossings = 0;
  // Counts changes of sign, two for each period. At 880 Hz, 0.2 s holds 176 periods or about 352
  // changes, and 352 / 2 / 0.2 gives 880 again. The tolerance of 10 Hz equals 4 changes.
  for (size_t i = 1; i < beep.Pcm.size(); ++i) crossings += (beep.Pcm[i - 1] < 0) != (beep.Pcm[i] < 0);
  EXPECT_NEAR(crossings / 2.0 / 0.2, 880.0, 10.0) << "Hz";
  EXPECT_GT(Peak(events), 10000);
}

TEST(EspeakVoiceServiceTest, ShutsDownWhileSpeakingAndAllowsOneServiceAtATime) {
  TRecordingOutput output;
  {
    TEspeakVoiceService service(&output);
    EXPECT_THROW(TEspeakVoiceService second(nullptr), std::logic_error);
    // About two minutes of speech, so the service is destroyed at the end of the block while much
    // is still unsaid.
    service.Speak(LongText(40), false);
    output.WaitForPieces(1);
  }
  // Counted once the destructor has returned. Any later piece would raise the number compared at
  // the end.
  const size_t heard = output.Events().size();
  TEspeakVoiceService next(&output);
  EXPECT_FALSE(next.Voices().empty()) << "espeak-ng did not come back";
  EXPECT_EQ(output.Events().size(), heard) << "speech went on after the service was gone";
}

// espeak-ng starts once per process, so its failure to start is watched in a process of its
// own.
TEST(EspeakVoiceServiceDeathTest, WithoutSpeechDataTheVoiceListFailsButBeepsStillSound) {
  // This style runs the test binary anew for the child instead of only forking, so the child does
  // not inherit an engine that earlier tests started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const tests::TTempFolder emptyData;
  EXPECT_EXIT(
      {
        TRecordingOutput output;
        bool ok = true;
        const auto check = [&](bool condition, const char* what) {
          // The parent sees only the exit code and stderr, so each failed check prints its name
          // and clears ok for good.
          if (!condition) std::fprintf(stderr, "FAILED: %s\n", what);
          ok = ok && condition;
        };
        {
          TEspeakVoiceService service(&output, emptyData.Path().string());
          try {
            service.Voices();
            check(false, "Voices throws");
          } catch (const std::runtime_error&) {
          }
          check(service.SampleRate() == 0, "no sample rate");
          try {
            // The index is not what fails here: a bad index throws out_of_range, which the
            // runtime_error handler would not catch.
            service.SetVoice(0);
            check(false, "SetVoice throws");
          } catch (const std::runtime_error&) {
          }
          service.Speak("Hello", false);
          service.Beep(440, 100);
          service.WaitUntilIdle();
        }
        const auto events = output.Events();
        check(events.size() == 1 && events[0].Pcm.size() == 2205 && events[0].Rate == 22050, "only the beep");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "Speech is off");
}

// The game's own start-up with an engine that cannot start: the one sign is the beep.
TEST(EspeakVoiceServiceDeathTest, ANetworkModuleOnAFailedEngineBeepsOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const tests::TTempFolder emptyData;
  // Serves as the program folder in the child, so the module reads and writes its settings there.
  const tests::TTempFolder settings;
  // The exit code tells what failed: 2 for a wrong VoiceIndex, 1 for anything but a single beep of
  // the right length. The inner block ends before the events are read, so they include whatever
  // the shutdown handed over.
  EXPECT_EXIT(
      {
        SetProgramFolderForTesting(settings.Path().string());
        TRecordingOutput output;
        {
          TEspeakVoiceService service(&output, emptyData.Path().string());
          const TManualClock clock;
          const Tdm dm(clock, &service);
          service.WaitUntilIdle();
          if (dm.VoiceIndex != -2) std::exit(2);
        }
        const auto events = output.Events();
        // 100 ms at the fallback rate of 22050 Hz.
        std::exit(events.size() == 1 && events[0].Pcm.size() == 2205 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "Speech is off");
}

}  // namespace
}  // namespace velmora
