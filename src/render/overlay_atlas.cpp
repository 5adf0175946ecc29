#include "render/overlay_atlas.h"

#include <algorithm>
#include <cstring>

#include "render/font_atlas.h"
#include "scene/picture.h"

namespace velmora {

namespace {
constexpr int kWhiteSize = 4;  // pixels per side of the white block
// Pixels of the skin's own edge repeated around it, so a stretched frame filtered at its
// outer edge never picks up a neighbour.
constexpr int kSkinBorder = 2;

bool UsablePicture(const TPicture* picture) {
  return picture && picture->Width > 0 && picture->Height > 0 &&
         picture->Pixels.size() == static_cast<size_t>(picture->Width) * picture->Height * 4;
}
}  // namespace

TOverlayAtlas::TOverlayAtlas(const TFontAtlas* font, const TPicture* skin) : FHasSkin(UsablePicture(skin)) {
  // The glyphs on top; below them, the white block and then the skin with its border.
  const int fontWidth = font ? font->BitmapWidth() : 0;
  const int fontHeight = font ? font->BitmapHeight() : 0;
  const int skinWidth = FHasSkin ? skin->Width + 2 * kSkinBorder : 0;
  const int skinHeight = FHasSkin ? skin->Height + 2 * kSkinBorder : 0;
  FWidth = std::max(fontWidth, kWhiteSize + skinWidth);
  FHeight = fontHeight + std::max(kWhiteSize, skinHeight);
  FPixels.assign(static_cast<size_t>(FWidth) * FHeight * 4, 0);
  const auto texel = [this](const int x, const int y) { return FPixels.data() + (static_cast<size_t>(y) * FWidth + x) * 4; };

  if (font) {
    const std::vector<uint8_t>& coverage = font->Bitmap();
    for (int y = 0; y < fontHeight; ++y) {
      for (int x = 0; x < fontWidth; ++x) {
        uint8_t* p = texel(x, y);
        p[0] = p[1] = p[2] = 255;
        p[3] = coverage[static_cast<size_t>(y) * fontWidth + x];
      }
    }
  }

  const int stripTop = fontHeight;
  for (int y = 0; y < kWhiteSize; ++y) std::memset(texel(0, stripTop + y), 255, kWhiteSize * 4);
  // Sampled one pixel in from the block's edges, filtering only ever mixes white with white.
  FWhite = {{1.0f, static_cast<float>(stripTop + 1)}, {kWhiteSize - 1.0f, static_cast<float>(stripTop + kWhiteSize - 1)}};

  if (FHasSkin) {
    const int left = kWhiteSize + kSkinBorder;
    const int top = stripTop + kSkinBorder;
    for (int y = -kSkinBorder; y < skin->Height + kSkinBorder; ++y) {
      const int sourceY = std::clamp(y, 0, skin->Height - 1);
      for (int x = -kSkinBorder; x < skin->Width + kSkinBorder; ++x) {
        const int sourceX = std::clamp(x, 0, skin->Width - 1);
        std::memcpy(texel(left + x, top + y),
                    skin->Pixels.data() + (static_cast<size_t>(sourceY) * skin->Width + sourceX) * 4, 4);
      }
    }
    FSkin = {{static_cast<float>(left), static_cast<float>(top)},
             {static_cast<float>(left + skin->Width), static_cast<float>(top + skin->Height)}};
  }
}

}  // namespace velmora
