#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "render/quad_batch.h"

namespace velmora {

class TFontAtlas;
struct TPicture;

// The overlay's one texture: the font's glyphs, a block of white for plain colour, the frame
// skin, and the buttons' panel and the forms' backing made from it, side by side in one RGBA
// picture, so text and frames share one texture and need no switching. Needs no GL; the
// overlay renderer uploads it.
class TOverlayAtlas {
 public:
  // Either may be missing: no font leaves the glyphs out, no skin leaves frames plain. The
  // glyphs sit at the top-left corner, so a glyph's place in the font's bitmap is its place
  // here.
  TOverlayAtlas(const TFontAtlas* font, const TPicture* skin);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Width × Height × 4 bytes, top row first; glyphs are white with their coverage as alpha.
  const std::vector<uint8_t>& Pixels() const { return FPixels; }

  // Atlas pixels that read as pure white everywhere inside.
  const TRect& WhiteTexels() const { return FWhite; }
  bool HasSkin() const { return FHasSkin; }
  // The skin's, the panel's and the backing mask's rectangles in atlas pixels (meaningful
  // only with a skin).
  const TRect& SkinTexels() const { return FSkin; }
  const TRect& PanelTexels() const { return FPanel; }
  const TRect& BackingTexels() const { return FBacking; }
  // See FlatCentreColour.
  const std::optional<glm::vec4>& SkinCentreColour() const { return FSkinCentre; }

 private:
  void CopyPicture(const TPicture& picture, int left, int top);

  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
  TRect FWhite;
  bool FHasSkin = false;
  TRect FSkin;
  TRect FPanel;
  TRect FBacking;
  std::optional<glm::vec4> FSkinCentre;
};

}  // namespace velmora
