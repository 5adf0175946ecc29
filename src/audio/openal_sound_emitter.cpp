/*
 * Plays a scene node's sound through one OpenAL source borrowed from the manager. Starting finds
 * the sample and its buffer, then takes a source and sets it up; stopping gives the source back. A
 * source id of 0 means none is held, and a null manager turns starting and stopping into no-ops.
 */
#include "audio/openal_sound_emitter.h"

#include "audio/openal_sound_manager.h"
#include "scene/scene_node.h"
#include "scene/sound_library.h"

namespace velmora {

TOpenALSoundEmitter::TOpenALSoundEmitter(TOpenALSoundManager& manager, TSceneNode& node)
    : FManager(&manager), FNode(node) {}

TOpenALSoundEmitter::~TOpenALSoundEmitter() {
  if (!FManager) return;
  SetPlaying(false);
  FManager->Unregister(*this);
}

bool TOpenALSoundEmitter::Playing() const {
  if (FSource == 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(FSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool TOpenALSoundEmitter::Finished() const { return FSource != 0 && !Playing(); }

void TOpenALSoundEmitter::SetPlaying(bool value) {
  if (!FManager || !FManager->Active()) return;
  if (value) {
    // A sound still playing is left alone, so repeated calls do not restart it.
    if (!Playing()) Start();
  } else {
    DropSource();
  }
}

void TOpenALSoundEmitter::DropSource() {
  if (FSource == 0) return;
  FManager->ReleaseSource(FSource);
  FSource = 0;
}

void TOpenALSoundEmitter::Start() {
  const TSoundSample* sample = Source.SoundLibrary ? Source.SoundLibrary->Find(Source.SoundName) : nullptr;
  const ALuint buffer = sample ? FManager->BufferFor(*sample) : 0;
  if (buffer == 0) {
    // Nothing to play: a finished source kept from before goes back to the pool.
    DropSource();
    return;
  }
  // A source kept from a finished run is reused without asking the pool again.
  if (FSource == 0) FSource = FManager->AcquireSource();
  if (FSource == 0) return;  // every channel is busy: this sound is skipped

  alSourceStop(FSource);
  alSourcei(FSource, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(FSource, AL_GAIN, Source.Volume);
  alSourcef(FSource, AL_REFERENCE_DISTANCE, Source.MinDistance);
  alSourcef(FSource, AL_MAX_DISTANCE, Source.MaxDistance);
  alSourcef(FSource, AL_ROLLOFF_FACTOR, 1.0f);
  alSourcei(FSource, AL_SOURCE_RELATIVE, AL_FALSE);
  // Any count above 1 loops until SetPlaying(false) ends it.
  alSourcei(FSource, AL_LOOPING, Source.NbLoops > 1 ? AL_TRUE : AL_FALSE);
  // The frequency is the rate to play the sample at, so its own rate means pitch 1.
  const float pitch = Source.Frequency > 0 ? static_cast<float>(Source.Frequency) / sample->SampleRate : 1.0f;
  // A 22050 Hz sample with Frequency 44100 gets pitch 2.
  alSourcef(FSource, AL_PITCH, pitch);
  // Placed before playing, so the sound does not begin at the source's previous position.
  FollowNode();
  alSourcePlay(FSource);
  FStartSerial = FManager->NextStartSerial();
}

void TOpenALSoundEmitter::FollowNode() const {
  const glm::vec3 p = FNode.AbsolutePosition();
  alSource3f(FSource, AL_POSITION, p.x, p.y, p.z);
}

}  // namespace velmora
