/*
 * Rearranges car states into byte planes of frame-to-frame differences and back, and wraps a
 * finished body in zstd. Packing and unpacking walk car, field, frame and plane in the same
 * nesting, so a change to one must be made in the other. Neither step changes the number of bytes;
 * only the zstd step makes the data smaller. Damaged input is refused with TFileFormatError.
 */
#include "replay/replay_compression.h"

#include <zstd.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "replay/byte_io.h"

namespace velmora {

namespace {

constexpr size_t kFields = kCarStateSize / 4;
// zstd's scale. Past 16 the ratio hardly grows while the time doubles; at 16 a 100 s race of five
// cars takes some 40 ms, once, when it ends.
constexpr int kCompressionLevel = 16;

// Copied with memcpy because a byte pointer need not be aligned for a 32-bit read.
uint32_t FieldBits(const uint8_t* state, size_t field) {
  uint32_t bits = 0;
  std::memcpy(&bits, state + field * 4, 4);
  return bits;
}

}  // namespace

std::string PackReplayFrames(const std::vector<TCarState>& states, size_t cars) {
  const size_t frames = cars == 0 ? 0 : states.size() / cars;
  std::vector<uint8_t> encoded(states.size() * kCarStateSize);
  for (size_t i = 0; i < states.size(); ++i) EncodeCarState(states[i], encoded.data() + i * kCarStateSize);
  std::string packed(encoded.size(), '\0');
  // Plane p of field f of car c holds byte p of each frame's difference, frame after frame.
  size_t at = 0;
  for (size_t car = 0; car < cars; ++car) {
    for (size_t field = 0; field < kFields; ++field) {
      const size_t planeStart = at;
      uint32_t previous = 0;
      for (size_t frame = 0; frame < frames; ++frame) {
        const uint32_t bits = FieldBits(encoded.data() + (frame * cars + car) * kCarStateSize, field);
        // The subtraction wraps and loses nothing: from 5 to 3 the difference is 0xfffffffe, and
        // adding it to 5 gives 3 again. The first frame is taken against 0, so it is stored whole.
        const uint32_t delta = bits - previous;
        previous = bits;
        for (size_t plane = 0; plane < 4; ++plane) {
          // With three frames the planes of a field start at 0, 3, 6 and 9 from planeStart, so
          // byte 1 of frame 2 lands at 1 * 3 + 2 = 5.
          packed[planeStart + plane * frames + frame] = static_cast<char>((delta >> (8 * plane)) & 0xff);
        }
      }
      at = planeStart + 4 * frames;
    }
  }
  return packed;
}

std::vector<TCarState> UnpackReplayFrames(std::string_view bytes, size_t cars) {
  // The test for zero cars must come first, or the remainder would divide by zero.
  if (cars == 0 || bytes.size() % (cars * kCarStateSize) != 0) throw TFileFormatError("its frames are cut short");
  const size_t frames = bytes.size() / (cars * kCarStateSize);
  std::vector<uint8_t> encoded(bytes.size());
  size_t at = 0;
  for (size_t car = 0; car < cars; ++car) {
    for (size_t field = 0; field < kFields; ++field) {
      uint32_t bits = 0;
      for (size_t frame = 0; frame < frames; ++frame) {
        uint32_t delta = 0;
        for (size_t plane = 0; plane < 4; ++plane) {
          // The inner cast stops a signed char of 0xff from spreading ones over the higher bytes.
          delta |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + plane * frames + frame])) << (8 * plane);
        }
        bits += delta;
        std::memcpy(encoded.data() + (frame * cars + car) * kCarStateSize + field * 4, &bits, 4);
      }
      at += 4 * frames;
    }
  }
  std::vector<TCarState> states(frames * cars);
  for (size_t i = 0; i < states.size(); ++i) states[i] = DecodeCarState(encoded.data() + i * kCarStateSize);
  return states;
}

std::string CompressReplayBody(std::string_view bytes) {
  std::string compressed(ZSTD_compressBound(bytes.size()), '\0');
  const size_t size = ZSTD_compress(compressed.data(), compressed.size(), bytes.data(), bytes.size(), kCompressionLevel);
  if (ZSTD_isError(size)) throw std::runtime_error(std::string("cannot compress the replay: ") + ZSTD_getErrorName(size));
  compressed.resize(size);
  return compressed;
}

std::string DecompressReplayBody(std::string_view compressed, size_t size) {
  // The size stated in the zstd frame is compared before the buffer is made. A frame that states
  // no size is refused as well, since zstd's mark for that differs from the size asked for.
  const unsigned long long stated = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  if (stated == ZSTD_CONTENTSIZE_ERROR || stated != size) throw TFileFormatError("its compressed frames are damaged");
  std::string bytes(size, '\0');
  const size_t got = ZSTD_decompress(bytes.data(), bytes.size(), compressed.data(), compressed.size());
  // Coming out shorter than stated is damage too, even when zstd reports no error.
  if (ZSTD_isError(got) || got != size) throw TFileFormatError("its compressed frames are damaged");
  return bytes;
}

}  // namespace velmora
