#pragma once
#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/openal_context.h"
#include "audio/speech_output_queue.h"
#include "scene/sound_emitter.h"

namespace velmora {

class TOpenALSoundEmitter;
class TSampleBufferCache;
class TSourcePool;
class TSpeechChannel;
class TSceneNode;
struct TSoundSample;

// The game's 3D sound on OpenAL Soft: positional emitters heard from a listener node (the
// camera), plus a voice channel for speech and beeps. Without a device it stays inactive and
// silent, and everything still may be called. Main thread only, except SpeechOutput().
// Only one manager at a time: OpenAL has one current context per process.
class TOpenALSoundManager final : public ISoundManager {
 public:
  static constexpr int MaxChannels = 32;  // emitters heard at once

  // An empty name opens the system's default device.
  explicit TOpenALSoundManager(const std::string& deviceName = {});
  // Emitters that outlive the manager fall silent and stay harmless.
  ~TOpenALSoundManager() override;
  TOpenALSoundManager(const TOpenALSoundManager&) = delete;
  TOpenALSoundManager& operator=(const TOpenALSoundManager&) = delete;

  bool Active() const override { return FContext.Active(); }
  std::unique_ptr<ISoundEmitter> CreateEmitter(TSceneNode& node) override;

  // The node the scene is heard from; null leaves the listener where it was. The node must
  // outlive its use here or be replaced first.
  void SetListener(TSceneNode* node) { FListener = node; }
  float MasterVolume() const { return FMasterVolume; }
  void SetMasterVolume(float volume);

  // Once a frame: moves the listener and every playing emitter to where their nodes are now,
  // takes back the channels of sounds that ended and feeds the voice channel.
  void Update();
  // Channels taken by emitters, including ended sounds not yet taken back by Update.
  int BusyChannels() const;

  // --- voice channel (main thread) ---
  // 16-bit mono PCM at `rate` Hz, queued after what the voice already says.
  void PlayPcm(const int16_t* pcm, size_t frames, int rate);
  void StopPcm();
  bool PcmPlaying() const;
  // For the speech thread: what it hands over is played from the next Update on.
  ISpeechOutput& SpeechOutput() { return FSpeechQueue; }

 private:
  friend class TOpenALSoundEmitter;

  ALuint AcquireSource();
  void ReleaseSource(ALuint source);
  ALuint BufferFor(const TSoundSample& sample);
  uint64_t NextStartSerial() { return ++FStartCount; }
  void Unregister(const TOpenALSoundEmitter& emitter);
  void UpdateListener() const;

  // Declared so that sources go before the buffers they may hold, and all before the context.
  TOpenALContext FContext;
  std::unique_ptr<TSampleBufferCache> FBuffers;
  std::unique_ptr<TSourcePool> FSources;
  std::unique_ptr<TSpeechChannel> FSpeech;
  TSpeechOutputQueue FSpeechQueue;
  std::vector<TOpenALSoundEmitter*> FEmitters;  // alive, in creation order
  TSceneNode* FListener = nullptr;
  float FMasterVolume = 1.0f;
  uint64_t FStartCount = 0;
};

}  // namespace velmora
