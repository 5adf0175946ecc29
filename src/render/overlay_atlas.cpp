#include "render/overlay_atlas.h"

#include <algorithm>
#include <cstring>

#include "render/font_atlas.h"
#include "render/gui_skin.h"
#include "scene/picture.h"

namespace velmora {

namespace {
constexpr int kWhiteSize = 4;  // pixels per side of the white block
// Pixels of a picture's own edge repeated around it, so a frame read right at its outer edge
// never picks up a neighbour, filtered or not.
constexpr int kBorder = 2;

bool UsablePicture(const TPicture* picture) {
  return picture && picture->Width > 0 && picture->Height > 0 &&
         picture->Pixels.size() == static_cast<size_t>(picture->Width) * picture->Height * 4;
}

TRect PixelRect(const int left, const int top, const int width, const int height) {
  return {{static_cast<float>(left), static_cast<float>(top)},
          {static_cast<float>(left + width), static_cast<float>(top + height)}};
}
}  // namespace

TOverlayAtlas::TOverlayAtlas(const TFontAtlas* font, const TPicture* skin) : FHasSkin(UsablePicture(skin)) {
  // The glyphs on top; below them, the white block, the skin, the panel and the backing, each picture
  // with its border.
  const int fontWidth = font ? font->BitmapWidth() : 0;
  const int fontHeight = font ? font->BitmapHeight() : 0;
  const int skinWidth = FHasSkin ? skin->Width + 2 * kBorder : 0;
  const int skinHeight = FHasSkin ? skin->Height + 2 * kBorder : 0;
  FWidth = std::max(fontWidth, kWhiteSize + 3 * skinWidth);
  FHeight = fontHeight + std::max(kWhiteSize, skinHeight);
  FPixels.assign(static_cast<size_t>(FWidth) * FHeight * 4, 0);

  if (font) {
    const std::vector<uint8_t>& coverage = font->Bitmap();
    for (int y = 0; y < fontHeight; ++y) {
      for (int x = 0; x < fontWidth; ++x) {
        uint8_t* p = FPixels.data() + (static_cast<size_t>(y) * FWidth + x) * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = coverage[static_cast<size_t>(y) * fontWidth + x];
      }
    }
  }

  const int stripTop = fontHeight;
  for (int y = 0; y < kWhiteSize; ++y) {
    std::memset(FPixels.data() + static_cast<size_t>(stripTop + y) * FWidth * 4, 255, kWhiteSize * 4);
  }
  // Read one pixel in from the block's edges, even filtering would only mix white with white.
  FWhite = PixelRect(1, stripTop + 1, kWhiteSize - 2, kWhiteSize - 2);

  if (FHasSkin) {
    const int top = stripTop + kBorder;
    const int skinLeft = kWhiteSize + kBorder;
    const int panelLeft = skinLeft + skinWidth;
    CopyPicture(*skin, skinLeft, top);
    const int backingLeft = panelLeft + skinWidth;
    CopyPicture(MakePanelSkin(*skin), panelLeft, top);
    CopyPicture(MakeBackingMask(*skin), backingLeft, top);
    FSkin = PixelRect(skinLeft, top, skin->Width, skin->Height);
    FPanel = PixelRect(panelLeft, top, skin->Width, skin->Height);
    FBacking = PixelRect(backingLeft, top, skin->Width, skin->Height);
    FSkinCentre = FlatCentreColour(*skin);
  }
}

void TOverlayAtlas::CopyPicture(const TPicture& picture, const int left, const int top) {
  for (int y = -kBorder; y < picture.Height + kBorder; ++y) {
    const int sourceY = std::clamp(y, 0, picture.Height - 1);
    for (int x = -kBorder; x < picture.Width + kBorder; ++x) {
      const int sourceX = std::clamp(x, 0, picture.Width - 1);
      std::memcpy(FPixels.data() + (static_cast<size_t>(top + y) * FWidth + left + x) * 4,
                  picture.Pixels.data() + (static_cast<size_t>(sourceY) * picture.Width + sourceX) * 4, 4);
    }
  }
}

}  // namespace velmora
