#pragma once
#include <cstdint>
#include <vector>

namespace velmora {

// Averages interleaved frames of `channels` channels into one channel: OpenAL positions only
// mono sounds, so a stereo sample has to lose its width to be heard in 3D.
std::vector<int16_t> MixDownToMono(const std::vector<int16_t>& interleaved, int channels);

}  // namespace velmora
