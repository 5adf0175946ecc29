/*
 * Collects speech commands under a mutex until DrainInto replays them on the channel in the order
 * given.
 */
#include "audio/speech_output_queue.h"

#include <utility>

#include "audio/speech_channel.h"

namespace velmora {

void TSpeechOutputQueue::Play(std::vector<int16_t> pcm, int rate) {
  if (pcm.empty() || rate <= 0) return;
  const std::lock_guard lock(FMutex);
  FCommands.push_back({false, std::move(pcm), rate});
}

void TSpeechOutputQueue::Stop() {
  const std::lock_guard lock(FMutex);
  FCommands.clear();
  // The stop is queued as well, because the channel may still hold pieces from earlier drains.
  FCommands.push_back({true, {}, 0});
}

void TSpeechOutputQueue::DrainInto(TSpeechChannel* channel) {
  std::vector<TCommand> commands;
  {
    // Swapping keeps the lock short: Play never waits for the channel's work.
    const std::lock_guard lock(FMutex);
    commands.swap(FCommands);
  }
  if (!channel) return;
  for (TCommand& command : commands) {
    if (command.Stop) {
      channel->StopPcm();
    } else {
      channel->PlayPcm(std::move(command.Pcm), command.Rate);
    }
  }
}

}  // namespace velmora
