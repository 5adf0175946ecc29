#include "render/mipmap_levels.h"

#include <algorithm>

namespace velmora {

namespace {

// Level below `above`: each pixel the blend of the 2 × 2 it covers (2 × 1 or 1 × 2 where a
// side is down to one pixel). By hand because stb's resizer rounds down at every level, which
// left the ground seen from afar two or three grey levels darker than GL's own mipmaps did.
TMipmapLevel Halve(const uint8_t* above, const int aboveWidth, const int aboveHeight) {
  TMipmapLevel level;
  level.Width = std::max(aboveWidth / 2, 1);
  level.Height = std::max(aboveHeight / 2, 1);
  level.Pixels.resize(static_cast<size_t>(level.Width) * static_cast<size_t>(level.Height) * 4);
  const int stepX = aboveWidth > 1 ? 1 : 0;
  const int stepY = aboveHeight > 1 ? 1 : 0;
  for (int y = 0; y < level.Height; ++y) {
    for (int x = 0; x < level.Width; ++x) {
      const int x0 = std::min(2 * x, aboveWidth - 1);
      const int y0 = std::min(2 * y, aboveHeight - 1);
      const uint8_t* corners[4] = {
          above + (static_cast<size_t>(y0) * aboveWidth + x0) * 4,
          above + (static_cast<size_t>(y0) * aboveWidth + x0 + stepX) * 4,
          above + (static_cast<size_t>(y0 + stepY) * aboveWidth + x0) * 4,
          above + (static_cast<size_t>(y0 + stepY) * aboveWidth + x0 + stepX) * 4,
      };
      uint8_t* out = level.Pixels.data() + (static_cast<size_t>(y) * level.Width + x) * 4;
      for (int channel = 0; channel < 4; ++channel) {
        // Across, then down, each a half-way blend rounded up, as software GL's blit does.
        const int top = (corners[0][channel] + corners[1][channel] + 1) >> 1;
        const int bottom = (corners[2][channel] + corners[3][channel] + 1) >> 1;
        out[channel] = static_cast<uint8_t>((top + bottom + 1) >> 1);
      }
    }
  }
  return level;
}

}  // namespace

std::vector<TMipmapLevel> MipmapLevelsBelow(const uint8_t* pixels, const int width, const int height) {
  std::vector<TMipmapLevel> levels;
  if (!pixels || width <= 0 || height <= 0) return levels;
  int aboveWidth = width;
  int aboveHeight = height;
  while (aboveWidth > 1 || aboveHeight > 1) {
    const uint8_t* above = levels.empty() ? pixels : levels.back().Pixels.data();
    TMipmapLevel level = Halve(above, aboveWidth, aboveHeight);
    aboveWidth = level.Width;
    aboveHeight = level.Height;
    levels.push_back(std::move(level));
  }
  return levels;
}

}  // namespace velmora
