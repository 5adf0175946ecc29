#include "audio/speech_channel.h"

#include <utility>

namespace velmora {

TSpeechChannel::TSpeechChannel() {
  alGetError();
  alGenSources(1, &FSource);
  if (alGetError() != AL_NO_ERROR) {
    FSource = 0;
    return;
  }
  // Speech sits on the listener: the same loudness wherever the camera goes.
  alSourcei(FSource, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(FSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(FSource, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcef(FSource, AL_GAIN, 1.0f);
}

TSpeechChannel::~TSpeechChannel() {
  if (FSource == 0) return;
  alSourceStop(FSource);
  alSourcei(FSource, AL_BUFFER, 0);
  alDeleteSources(1, &FSource);
  for (const ALuint buffer : FQueued) alDeleteBuffers(1, &buffer);
  if (!FSpare.empty()) alDeleteBuffers(static_cast<ALsizei>(FSpare.size()), FSpare.data());
}

void TSpeechChannel::PlayPcm(const int16_t* pcm, size_t frames, int rate) {
  if (pcm == nullptr) return;
  PlayPcm(std::vector<int16_t>(pcm, pcm + frames), rate);
}

void TSpeechChannel::PlayPcm(std::vector<int16_t> pcm, int rate) {
  if (FSource == 0 || pcm.empty() || rate <= 0) return;
  FWaiting.push_back({std::move(pcm), rate});
  Update();
}

void TSpeechChannel::StopPcm() {
  if (FSource == 0) return;
  FWaiting.clear();
  alSourceStop(FSource);
  // Clearing the buffer of a stopped source empties its whole queue.
  alSourcei(FSource, AL_BUFFER, 0);
  FSpare.insert(FSpare.end(), FQueued.begin(), FQueued.end());
  FQueued.clear();
}

bool TSpeechChannel::PcmPlaying() const {
  if (FSource == 0) return false;
  if (!FWaiting.empty()) return true;
  ALint state = AL_STOPPED;
  alGetSourcei(FSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

ALuint TSpeechChannel::TakeBuffer() {
  if (!FSpare.empty()) {
    const ALuint buffer = FSpare.back();
    FSpare.pop_back();
    return buffer;
  }
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  return alGetError() == AL_NO_ERROR ? buffer : 0;
}

void TSpeechChannel::UnqueueProcessed() {
  ALint processed = 0;
  alGetSourcei(FSource, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !FQueued.empty(); --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(FSource, 1, &buffer);
    FQueued.pop_front();
    FSpare.push_back(buffer);
  }
}

void TSpeechChannel::Update() {
  if (FSource == 0) return;
  // Played buffers must leave the queue first: playing a stopped source restarts its queue
  // from the front.
  UnqueueProcessed();
  // One queue holds one rate; a piece at another rate waits until the queue has run out.
  while (!FWaiting.empty() && (FQueued.empty() || FWaiting.front().Rate == FQueuedRate)) {
    const ALuint buffer = TakeBuffer();
    if (buffer == 0) break;
    const TPiece& piece = FWaiting.front();
    alBufferData(buffer, AL_FORMAT_MONO16, piece.Pcm.data(),
                 static_cast<ALsizei>(piece.Pcm.size() * sizeof(int16_t)), piece.Rate);
    alSourceQueueBuffers(FSource, 1, &buffer);
    FQueued.push_back(buffer);
    FQueuedRate = piece.Rate;
    FWaiting.pop_front();
  }
  if (FQueued.empty()) return;
  ALint state = AL_STOPPED;
  alGetSourcei(FSource, AL_SOURCE_STATE, &state);
  // The stream ran dry before the next piece came: carry on where it stopped.
  if (state != AL_PLAYING) alSourcePlay(FSource);
}

}  // namespace velmora
