/*
 * Collapses interleaved samples frame by frame, and returns a copy when there is at most one
 * channel.
 */
#include "audio/mono_mixdown.h"

#include <cstddef>

namespace velmora {

std::vector<int16_t> MixDownToMono(const std::vector<int16_t>& interleaved, int channels) {
  if (channels <= 1) return interleaved;
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  std::vector<int16_t> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    // Summed in 32 bits: 30000 and 20000 make 50000, too big for int16_t.
    int32_t sum = 0;
    for (int c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
    mono[f] = static_cast<int16_t>(sum / channels);
  }
  return mono;
}

}  // namespace velmora
