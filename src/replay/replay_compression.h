#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "world/car_state.h"

namespace velmora {

// The frames of a replay laid out so that a general compressor finds what repeats: for each
// car and each of a state's 32-bit fields, the frame-to-frame differences of its bits, split
// into planes of the first, second, third and fourth bytes. A car that drives smoothly gives
// planes of near-constant bytes. `states` is frame-major, `cars` states a frame, as TReplay
// keeps them; the result is exactly states.size() * kCarStateSize bytes.
std::string PackReplayFrames(const std::vector<TCarState>& states, size_t cars);
// Back to frame-major states; `bytes` must be frames * cars * kCarStateSize long.
std::vector<TCarState> UnpackReplayFrames(std::string_view bytes, size_t cars);

// zstd, at a level that still keeps writing a replay at the end of a race short.
std::string CompressReplayBody(std::string_view bytes);
// The body back, which must be exactly `size` bytes; throws TFileFormatError otherwise, and
// never allocates more than `size`.
std::string DecompressReplayBody(std::string_view compressed, size_t size);

}  // namespace velmora
