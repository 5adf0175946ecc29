#pragma once
#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace velmora {

// The voice channel: one source beside the listener (never positioned, never attenuated) that
// streams 16-bit mono PCM through a queue of OpenAL buffers, so a long announcement starts
// with its first piece instead of waiting for the whole text. Main thread only; needs a
// current context.
class TSpeechChannel {
 public:
  TSpeechChannel();
  ~TSpeechChannel();
  TSpeechChannel(const TSpeechChannel&) = delete;
  TSpeechChannel& operator=(const TSpeechChannel&) = delete;

  // Appends `frames` frames at `rate` Hz after what is already playing or waiting.
  void PlayPcm(const int16_t* pcm, size_t frames, int rate);
  void PlayPcm(std::vector<int16_t> pcm, int rate);
  // Cuts off what plays and drops everything waiting.
  void StopPcm();
  bool PcmPlaying() const;
  // Recycles played buffers, feeds waiting pieces and restarts playback after a gap in the
  // stream. Call once a frame.
  void Update();

 private:
  struct TPiece {
    std::vector<int16_t> Pcm;
    int Rate;  // Hz
  };

  ALuint TakeBuffer();
  void UnqueueProcessed();

  ALuint FSource = 0;
  std::deque<TPiece> FWaiting;    // not yet handed to OpenAL
  std::deque<ALuint> FQueued;     // on the source, oldest first
  std::vector<ALuint> FSpare;     // played buffers kept for reuse
  int FQueuedRate = 0;            // Hz of the buffers on the source
};

}  // namespace velmora
