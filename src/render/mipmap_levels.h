#pragma once
#include <cstdint>
#include <vector>

namespace velmora {

// One level of a texture's mipmap chain: RGBA, 4 bytes a pixel, rows as given.
struct TMipmapLevel {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
};

// The levels below `pixels` (width × height RGBA) down to 1 × 1, each half the one above it
// (rounded down, at least 1), every pixel the blend of the 2 × 2 it covers, rounded as
// software GL's own mipmap generation rounds, so the levels are the same to the bit. Made on
// the CPU because software GL makes them with a blit whose shaders it compiles the first
// time, which cost start-up more than a tenth of a second; the four channels are averaged
// alike (no premultiplied alpha).
std::vector<TMipmapLevel> MipmapLevelsBelow(const uint8_t* pixels, int width, int height);

}  // namespace velmora
