/*
 * Derives what the frame drawing needs from one four-byte-per-pixel skin: two altered copies and
 * the colour of a uniform centre. The copies keep the skin's size and layout, so the same
 * nine-part cut fits them.
 */
#include "render/gui_skin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {
// The cut, kept inside pictures too small for two.
int Cut(const int size) { return std::min(kSkinCut, size / 2); }
}  // namespace

TPicture MakePanelSkin(const TPicture& skin) {
  TPicture panel = skin;
  // A skin 10 pixels wide gives an inset of 5, an empty range, so nothing is filled; one 40 wide
  // fills columns 8 to 31.
  const int insetX = std::min(kPanelInset, Cut(skin.Width));
  const int insetY = std::min(kPanelInset, Cut(skin.Height));
  const uint8_t fill[4] = {255, 255, 255, static_cast<uint8_t>(std::lround(kPanelFillOpacity * 255.0f))};
  for (int y = insetY; y < skin.Height - insetY; ++y) {
    for (int x = insetX; x < skin.Width - insetX; ++x) {
      std::memcpy(panel.Pixels.data() + (static_cast<size_t>(y) * skin.Width + x) * 4, fill, 4);
    }
  }
  return panel;
}

TPicture MakeBackingMask(const TPicture& skin) {
  TPicture mask = skin;
  for (size_t i = 0; i + 3 < mask.Pixels.size(); i += 4) {
    mask.Pixels[i] = mask.Pixels[i + 1] = mask.Pixels[i + 2] = 255;
    // The product is an int, so it is capped before narrowing and cannot wrap: alpha 40 becomes
    // 120, 85 and above 255.
    mask.Pixels[i + 3] = static_cast<uint8_t>(std::min(255, 3 * mask.Pixels[i + 3]));
  }
  return mask;
}

std::optional<glm::vec4> FlatCentreColour(const TPicture& skin) {
  const int cutX = Cut(skin.Width);
  const int cutY = Cut(skin.Height);
  // Width 32 leaves no centre, 33 leaves one column; past this check `first` points at a real
  // pixel.
  if (skin.Width - 2 * cutX <= 0 || skin.Height - 2 * cutY <= 0) return std::nullopt;
  const uint8_t* first = skin.Pixels.data() + (static_cast<size_t>(cutY) * skin.Width + cutX) * 4;
  for (int y = cutY; y < skin.Height - cutY; ++y) {
    for (int x = cutX; x < skin.Width - cutX; ++x) {
      // Alpha is compared too, so a change in opacity alone counts as a pattern.
      if (std::memcmp(skin.Pixels.data() + (static_cast<size_t>(y) * skin.Width + x) * 4, first, 4) != 0) {
        return std::nullopt;
      }
    }
  }
  return glm::vec4(first[0], first[1], first[2], first[3]) / 255.0f;
}

}  // namespace velmora
