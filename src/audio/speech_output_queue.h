#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "common/voice_service.h"

namespace velmora {

class TSpeechChannel;

// Where the speech thread hands its PCM to the main thread: Play and Stop may be called from
// any thread; the main thread carries them out on the voice channel in DrainInto, once a
// frame, because OpenAL calls belong to the main thread.
class TSpeechOutputQueue final : public ISpeechOutput {
 public:
  void Play(std::vector<int16_t> pcm, int rate) override;
  // Also drops whatever was handed over and not yet drained, so nothing from before the stop
  // is heard after it.
  void Stop() override;

  // Applies what was handed over, in order; with no channel it is thrown away.
  void DrainInto(TSpeechChannel* channel);

 private:
  struct TCommand {
    bool Stop;
    std::vector<int16_t> Pcm;
    int Rate;  // Hz
  };
  std::mutex FMutex;
  std::vector<TCommand> FCommands;  // guarded by FMutex
};

}  // namespace velmora
