#include "render/mipmap_levels.h"

#include <algorithm>
#include <stb/stb_image_resize.h>

namespace velmora {

std::vector<TMipmapLevel> MipmapLevelsBelow(const uint8_t* pixels, const int width, const int height) {
  std::vector<TMipmapLevel> levels;
  if (!pixels || width <= 0 || height <= 0) return levels;
  int aboveWidth = width;
  int aboveHeight = height;
  while (aboveWidth > 1 || aboveHeight > 1) {
    const uint8_t* above = levels.empty() ? pixels : levels.back().Pixels.data();
    TMipmapLevel level;
    level.Width = std::max(aboveWidth / 2, 1);
    level.Height = std::max(aboveHeight / 2, 1);
    level.Pixels.resize(static_cast<size_t>(level.Width) * static_cast<size_t>(level.Height) * 4);
    // Each level from the one above, as GL does: a box over the pixels it covers.
    stbir_resize_uint8_generic(above, aboveWidth, aboveHeight, aboveWidth * 4, level.Pixels.data(), level.Width,
                               level.Height, level.Width * 4, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
    aboveWidth = level.Width;
    aboveHeight = level.Height;
    levels.push_back(std::move(level));
  }
  return levels;
}

}  // namespace velmora
