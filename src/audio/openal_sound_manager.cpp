/*
 * Shares a limited set of OpenAL sources among the emitters it creates, and keeps the listener,
 * the sample buffers and a separate speech channel. Emitters borrow a source when they start; each
 * Update then moves the listener, takes back finished sources, moves the others with their nodes
 * and passes queued speech on. Without an active context the buffers, pool and speech channel stay
 * null.
 */
#include "audio/openal_sound_manager.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "audio/openal_sound_emitter.h"
#include "audio/sample_buffer_cache.h"
#include "audio/source_pool.h"
#include "audio/speech_channel.h"
#include "scene/scene_node.h"

namespace velmora {

TOpenALSoundManager::TOpenALSoundManager(const std::string& deviceName) : FContext(deviceName) {
  if (!Active()) return;
  FBuffers = std::make_unique<TSampleBufferCache>();
  FSources = std::make_unique<TSourcePool>(MaxChannels);
  FSpeech = std::make_unique<TSpeechChannel>();
  // Cars are fast enough for Doppler to turn the engine into a siren: leave it out.
  alDopplerFactor(0.0f);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListenerf(AL_GAIN, FMasterVolume);
}

TOpenALSoundManager::~TOpenALSoundManager() {
  for (TOpenALSoundEmitter* emitter : FEmitters) {
    // Must come before the pointer is cleared, because the emitter returns its source through
    // FManager. An emitter that outlives the manager then does nothing when started, stopped or
    // destroyed.
    emitter->SetPlaying(false);
    emitter->FManager = nullptr;
  }
}

std::unique_ptr<ISoundEmitter> TOpenALSoundManager::CreateEmitter(TSceneNode& node) {
  auto emitter = std::make_unique<TOpenALSoundEmitter>(*this, node);
  // Only a raw pointer is kept: the caller owns the emitter, whose destructor unregisters it.
  FEmitters.push_back(emitter.get());
  return emitter;
}

void TOpenALSoundManager::Unregister(const TOpenALSoundEmitter& emitter) {
  std::erase(FEmitters, &emitter);
}

void TOpenALSoundManager::SetMasterVolume(float volume) {
  FMasterVolume = volume;
  if (Active()) alListenerf(AL_GAIN, volume);
}

ALuint TOpenALSoundManager::AcquireSource() {
  if (const ALuint source = FSources->Acquire(); source != 0) return source;
  // All channels taken: the oldest sound that has already ended gives up its channel.
  TOpenALSoundEmitter* oldest = nullptr;
  for (TOpenALSoundEmitter* emitter : FEmitters) {
    // If finished sounds have start serials 5 and 9, the one with 5 gives way; sounds still
    // playing are never cut off.
    if (emitter->Finished() && (!oldest || emitter->FStartSerial < oldest->FStartSerial)) oldest = emitter;
  }
  if (!oldest) return 0;
  oldest->DropSource();
  // The dropped source has just gone back to the pool, so this second attempt can get it.
  return FSources->Acquire();
}

void TOpenALSoundManager::ReleaseSource(ALuint source) {
  if (FSources) FSources->Release(source);
}

// FBuffers is null without a context; emitters check Active() before they get here.
ALuint TOpenALSoundManager::BufferFor(const TSoundSample& sample) { return FBuffers->BufferFor(sample); }

int TOpenALSoundManager::BusyChannels() const {
  return FSources ? FSources->Capacity() - FSources->FreeCount() : 0;
}

void TOpenALSoundManager::UpdateListener() const {
  if (!FListener) return;
  const glm::mat4 m = FListener->AbsoluteMatrix();
  const glm::vec3 position(m[3]);
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  // The node's Z axis is where it looks and its Y axis is its up; scaling does not matter.
  const glm::vec3 at(m[2]);
  const glm::vec3 up(m[1]);
  // A zero-length axis cannot be normalized, so the previous orientation stays while the position
  // has already been updated.
  if (glm::length(at) <= 0.0f || glm::length(up) <= 0.0f) return;
  const glm::vec3 a = glm::normalize(at);
  const glm::vec3 u = glm::normalize(up);
  const ALfloat orientation[6] = {a.x, a.y, a.z, u.x, u.y, u.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void TOpenALSoundManager::Update() {
  if (!Active()) {
    FSpeechQueue.DrainInto(nullptr);
    return;
  }
  UpdateListener();
  for (TOpenALSoundEmitter* emitter : FEmitters) {
    if (emitter->FSource == 0) continue;
    // Finished sources go back here even if no new sound needs one; AcquireSource covers those
    // that end between updates.
    if (emitter->Finished()) {
      emitter->DropSource();
    } else {
      emitter->FollowNode();
    }
  }
  FSpeechQueue.DrainInto(FSpeech.get());
  FSpeech->Update();
}

void TOpenALSoundManager::PlayPcm(const int16_t* pcm, size_t frames, int rate) {
  if (FSpeech) FSpeech->PlayPcm(pcm, frames, rate);
}

void TOpenALSoundManager::StopPcm() {
  if (FSpeech) FSpeech->StopPcm();
}

bool TOpenALSoundManager::PcmPlaying() const { return FSpeech && FSpeech->PcmPlaying(); }

}  // namespace velmora
