/*
 * Exercises the OpenAL sound manager mostly by measuring what it plays: Record hands a manager to
 * a lambda that starts emitters and runs frames, and the recording that comes back is checked for
 * length, pitch, loudness or side. The tests of silence, channel limits and lifetimes ask Playing
 * and BusyChannels instead. Emitters sit on nodes of the fixture's scene and read from the
 * fixture's library, so a sample has to be added before its emitter is started.
 */
#include "audio/openal_sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio/wave_recording.h"
#include "scene/nodes.h"
#include "scene/scene.h"
#include "scene/sound_library.h"

namespace velmora {
namespace {

using tests::AddTone;
using tests::LoudSpan;
using tests::Record;
using tests::RunFrames;
using tests::TRecording;
using tests::TWaveOutput;

constexpr double kTone = 440.0;  // Hz
constexpr int kSampleRate = 22050;  // Hz

// Scene and Library live for the whole test while managers come and go inside it, so nodes made in
// one recording are still in the scene during the next.
class OpenALSoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { TWaveOutput::Instance(); }

  // An emitter on a fresh node, set up the way the game sets up its sounds.
  ISoundEmitter& EmitterAt(const glm::vec3& position, ISoundManager& manager, const std::string& sound,
                           int nbLoops = 1, int frequency = -1) {
    TSceneNode* node = Scene.Objects().AddNewChild<TDummyCube>();
    node->SetPosition(position);
    ISoundEmitter& emitter = EnsureSoundEmitter(*node, manager);
    emitter.Source.SoundLibrary = &Library;
    emitter.Source.SoundName = sound;
    emitter.Source.MinDistance = 100;
    emitter.Source.MaxDistance = 10000;
    emitter.Source.NbLoops = nbLoops;
    emitter.Source.Frequency = frequency;
    return emitter;
  }

  TScene Scene;
  TSoundLibrary Library;
};

TEST_F(OpenALSoundManagerTest, OpensTheDeviceAndCannotWithoutOne) {
  {
    TOpenALSoundManager manager;
    EXPECT_TRUE(manager.Active());
    EXPECT_EQ(manager.MasterVolume(), 1.0f);
  }
  // A device that cannot be opened gives an inactive manager, not an exception.
  TOpenALSoundManager silent("No such sound device");
  EXPECT_FALSE(silent.Active());
}

TEST_F(OpenALSoundManagerTest, WithoutADeviceEverythingIsQuietlyIgnored) {
  AddTone(Library, "tone", kTone, 0.2);
  TOpenALSoundManager manager("No such sound device");
  ISoundEmitter& emitter = EmitterAt({0, 0, 0}, manager, "tone", 2);
  emitter.SetPlaying(true);
  EXPECT_FALSE(emitter.Playing());
  manager.SetListener(Scene.Objects().AddNewChild<TDummyCube>());
  const std::vector<int16_t> pcm(100, 1000);
  manager.PlayPcm(pcm.data(), pcm.size(), kSampleRate);
  manager.SpeechOutput().Play(pcm, kSampleRate);
  manager.Update();
  EXPECT_FALSE(manager.PcmPlaying());
  manager.StopPcm();
  emitter.SetPlaying(false);
  EXPECT_EQ(manager.BusyChannels(), 0);
}

struct TPitchCase {
  int Frequency;        // Hz the emitter asks for
  double ExpectedTone;  // Hz heard

  // GoogleTest finds this friend by argument-dependent lookup and prints the case as its frequency
  // instead of raw bytes.
  friend void PrintTo(const TPitchCase& c, std::ostream* out) { *out << c.Frequency << " Hz"; }
};

class OpenALPitchTest : public OpenALSoundManagerTest, public ::testing::WithParamInterface<TPitchCase> {};

TEST_P(OpenALPitchTest, PlaysTheToneAtTheFrequencyRelativeToTheSampleRate) {
  AddTone(Library, "tone", kTone, 0.5);
  const TRecording recording = Record([&](TOpenALSoundManager& manager) {
    ISoundEmitter& emitter = EmitterAt({0, 0, 0}, manager, "tone", 1, GetParam().Frequency);
    emitter.SetPlaying(true);
    EXPECT_TRUE(emitter.Playing());
    // At 44100 Hz the 0.5 s sample is over after 0.25 s, so only part of this run is loud; the
    // pitch is measured inside the loud span alone.
    RunFrames(manager, 0.35);
  });
  ASSERT_GT(recording.Frames(), 0u);
  const std::vector<float> mono = recording.Mono();
  const tests::TSpan span = LoudSpan(mono);
  ASSERT_FALSE(span.Empty) << "nothing was heard";
  EXPECT_NEAR(tests::ToneFrequency(mono, span, recording.Rate), GetParam().ExpectedTone, GetParam().ExpectedTone * 0.03);
}

// The ratio to 22050 Hz sets the pitch: 44100 / 22050 doubles 440 Hz to 880 Hz, heard to within
// 3%, or 26.4 Hz.
INSTANTIATE_TEST_SUITE_P(Frequencies, OpenALPitchTest,
                         ::testing::Values(TPitchCase{-1, kTone}, TPitchCase{kSampleRate, kTone},
                                           TPitchCase{2 * kSampleRate, 2 * kTone}));

TEST_F(OpenALSoundManagerTest, ALoopKeepsSoundingPastTheSampleAndAOneShotEnds) {
  AddTone(Library, "short", kTone, 0.15);
  for (const int nbLoops : {1, 2}) {
    SCOPED_TRACE(nbLoops);
    const TRecording recording = Record([&](TOpenALSoundManager& manager) {
      ISoundEmitter& emitter = EmitterAt({0, 0, 0}, manager, "short", nbLoops);
      emitter.SetPlaying(true);
      RunFrames(manager, 0.5);
      // Two passes of 0.15 s would end at 0.3 s, so still playing at 0.5 s shows that 2 means
      // repeating until stopped, not a count.
      EXPECT_EQ(emitter.Playing(), nbLoops > 1);
      if (nbLoops == 1) {
        // An ended one-shot starts again when asked.
        emitter.SetPlaying(true);
        EXPECT_TRUE(emitter.Playing());
        // A second tone left running would stretch the loud span measured below.
        emitter.SetPlaying(false);
      }
    });
    const tests::TSpan span = LoudSpan(recording.Mono());
    ASSERT_FALSE(span.Empty);
    const double heard = recording.Seconds(span.Length());  // s
    if (nbLoops > 1) {
      EXPECT_GT(heard, 0.4);
    } else {
      EXPECT_NEAR(heard, 0.15, 0.03);
    }
  }
}

TEST_F(OpenALSoundManagerTest, AStoppedOrDestroyedEmitterGoesSilent) {
  AddTone(Library, "tone", kTone, 0.2);
  const std::vector<std::pair<std::string, std::function<void(ISoundEmitter&, TSceneNode&)>>> stops = {
      {"SetPlaying(false)", [](ISoundEmitter& emitter, TSceneNode&) { emitter.SetPlaying(false); }},
      {"node freed", [](ISoundEmitter&, TSceneNode& node) { node.Free(); }},
  };
  for (const auto& [how, stop] : stops) {
    SCOPED_TRACE(how);
    const TRecording recording = Record([&](TOpenALSoundManager& manager) {
      ISoundEmitter& emitter = EmitterAt({0, 0, 0}, manager, "tone", 2);
      // EmitterAt appends its node, so the last child is the one just made, also on the second
      // pass when the first pass's node is still there.
      TSceneNode& node = *Scene.Objects().Children(Scene.Objects().Count() - 1);
      emitter.SetPlaying(true);
      RunFrames(manager, 0.3);
      stop(emitter, node);
      // Asked of the manager because the emitter is gone once its node is freed, and before any
      // frame runs, so the channel has to be released at once.
      EXPECT_EQ(manager.BusyChannels(), 0);
      RunFrames(manager, 0.3);
    });
    const tests::TSpan span = LoudSpan(recording.Mono());
    ASSERT_FALSE(span.Empty);
    EXPECT_NEAR(recording.Seconds(span.Length()), 0.3, 0.1);
    EXPECT_GT(recording.Seconds(recording.Frames() - span.Last), 0.2) << "no silence after the stop";
  }
}

TEST_F(OpenALSoundManagerTest, FullVolumeUpToMinDistanceThenInverseDistance) {
  AddTone(Library, "tone", kTone, 0.5);
  const auto loudness = [&](float distance) {
    const TRecording recording = Record([&](TOpenALSoundManager& manager) {
      TSceneNode* camera = Scene.Objects().AddNewChild<TDummyCube>();
      manager.SetListener(camera);
      EmitterAt({0, 0, distance}, manager, "tone").SetPlaying(true);
      RunFrames(manager, 0.3);
    });
    const std::vector<float> mono = recording.Mono();
    const tests::TSpan span = LoudSpan(mono, 0.005f);
    // A silent take counts as 0, which the assertion on atHalfMin catches before it is used as a
    // divisor.
    return span.Empty ? 0.0 : tests::Rms(mono, span.First, span.Last);
  };
  const double atHalfMin = loudness(50);
  ASSERT_GT(atHalfMin, 0.05);
  EXPECT_NEAR(loudness(100) / atHalfMin, 1.0, 0.1);
  // Gain is the minimum distance over the actual one: 100 / 400 gives 0.25, while 50 and 100 both
  // give full volume.
  EXPECT_NEAR(loudness(400) / atHalfMin, 0.25, 0.05);
}

// Which side a sound is on, window by window: 'R', 'L', or nothing when silent or central.
std::string Sides(const TRecording& recording) {
  const std::vector<float> left = recording.Channel(0);
  const std::vector<float> right = recording.Channel(1);
  const size_t window = recording.Rate / 50;  // 20 ms
  std::string sides;
  for (size_t first = 0; first + window <= left.size(); first += window) {
    const double l = tests::Rms(left, first, first + window - 1);
    const double r = tests::Rms(right, first, first + window - 1);
    // Silent windows are skipped without ending the run, so R, silence, R still yields a single R.
    if (std::max(l, r) < 0.02) continue;
    // One side must be more than twice as loud as the other: 0.3 against 0.2 counts as central and
    // adds nothing.
    const char side = r > 2 * l ? 'R' : l > 2 * r ? 'L' : 0;
    // Runs of one side count once; a short run is a crossing over, not a place.
    if (side && (sides.empty() || sides.back() != side)) sides += side;
  }
  return sides;
}

TEST_F(OpenALSoundManagerTest, TheListenerHearsFromTheCameraAndEmittersFollowTheirNodes) {
  AddTone(Library, "tone", kTone, 0.3);
  const TRecording recording = Record([&](TOpenALSoundManager& manager) {
    // Looking along +Z with +Y up, the camera's right-hand side is -X.
    TSceneNode* camera = Scene.Objects().AddNewChild<TDummyCube>();
    camera->SetPosition({10, 0, 10});
    manager.SetListener(camera);
    // This is 200 units toward -X from the camera, so the first letter is R.
    ISoundEmitter& emitter = EmitterAt({-190, 0, 10}, manager, "tone", 2);
    emitter.Source.MinDistance = 1000;  // full volume all along
    TSceneNode& node = *Scene.Objects().Children(Scene.Objects().Count() - 1);
    emitter.SetPlaying(true);
    RunFrames(manager, 0.3);
    // Only the node moves, now 200 units toward +X, so the emitter has to follow it to be heard on
    // the left.
    node.SetPosition({210, 0, 10});
    RunFrames(manager, 0.3);
    // Facing -Z, the camera has +X on its right, so the unmoved sound changes sides again.
    camera->Turn(180);
    RunFrames(manager, 0.3);
  });
  EXPECT_EQ(Sides(recording), "RLR");
}

TEST_F(OpenALSoundManagerTest, NoMoreThanMaxChannelsPlayAtOnce) {
  AddTone(Library, "loop", kTone, 0.2);
  AddTone(Library, "blip", kTone, 0.01);
  TOpenALSoundManager manager;
  ASSERT_TRUE(manager.Active());
  std::vector<ISoundEmitter*> loops;
  // The bound is inclusive, making one emitter more than there are channels; the last is the one
  // refused.
  for (int i = 0; i <= TOpenALSoundManager::MaxChannels; ++i) {
    loops.push_back(&EmitterAt({0, 0, 0}, manager, "loop", 2));
    loops.back()->SetPlaying(true);
  }
  EXPECT_TRUE(loops[TOpenALSoundManager::MaxChannels - 1]->Playing());
  EXPECT_FALSE(loops[TOpenALSoundManager::MaxChannels]->Playing()) << "one over the limit was started";
  EXPECT_EQ(manager.BusyChannels(), TOpenALSoundManager::MaxChannels);

  // A stopped sound frees its channel for the next.
  loops[0]->SetPlaying(false);
  loops[TOpenALSoundManager::MaxChannels]->SetPlaying(true);
  EXPECT_TRUE(loops[TOpenALSoundManager::MaxChannels]->Playing());

  // A one-shot that has ended gives its channel up even before the next Update.
  loops[1]->SetPlaying(false);
  ISoundEmitter& blip = EmitterAt({0, 0, 0}, manager, "blip");
  blip.SetPlaying(true);
  ASSERT_TRUE(blip.Playing());
  // Sleeping instead of running frames lets the 0.01 s blip end without an Update, which could
  // otherwise be what frees the channel.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_FALSE(blip.Playing());
  loops[1]->SetPlaying(true);
  EXPECT_TRUE(loops[1]->Playing()) << "the ended one-shot kept its channel";
}

TEST_F(OpenALSoundManagerTest, AMissingSamplePlaysNothing) {
  AddTone(Library, "tone", kTone, 0.2);
  // Adds a name without sample data, unlike the first case, whose name the library does not know.
  Library.Add("empty");
  TOpenALSoundManager manager;
  ASSERT_TRUE(manager.Active());
  for (const std::string name : {"not loaded", "empty"}) {
    ISoundEmitter& emitter = EmitterAt({0, 0, 0}, manager, name);
    emitter.SetPlaying(true);
    EXPECT_FALSE(emitter.Playing()) << name;
  }
  ISoundEmitter& noLibrary = EmitterAt({0, 0, 0}, manager, "tone");
  noLibrary.Source.SoundLibrary = nullptr;
  noLibrary.SetPlaying(true);
  EXPECT_FALSE(noLibrary.Playing());
  EXPECT_EQ(manager.BusyChannels(), 0);
}

TEST_F(OpenALSoundManagerTest, EmittersOutlivingTheManagerStaySilentAndHarmless) {
  AddTone(Library, "tone", kTone, 0.2);
  // Held by pointer so that it can be destroyed in mid-test while the emitter lives on.
  auto manager = std::make_unique<TOpenALSoundManager>();
  ISoundEmitter& emitter = EmitterAt({0, 0, 0}, *manager, "tone", 2);
  emitter.SetPlaying(true);
  manager.reset();
  EXPECT_FALSE(emitter.Playing());
  emitter.SetPlaying(true);
  EXPECT_FALSE(emitter.Playing());
  // Frees the only node, so the emitter's own teardown also runs without a manager.
  Scene.Objects().Children(0)->Free();
}

}  // namespace
}  // namespace velmora
