#pragma once
#include <cstdint>
#include <vector>

#include "render/quad_batch.h"

namespace velmora {

class TFontAtlas;
struct TPicture;

// The overlay's one texture: the font's glyphs, a block of white for plain colour and the
// frame skin side by side in one RGBA picture, so a whole frame of text and frames needs
// only one texture and one draw call. Needs no GL; the overlay renderer uploads it.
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

  // Atlas pixels that read as pure white everywhere inside, even filtered.
  const TRect& WhiteTexels() const { return FWhite; }
  bool HasSkin() const { return FHasSkin; }
  // The skin picture's own rectangle in atlas pixels (meaningful only with a skin).
  const TRect& SkinTexels() const { return FSkin; }

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
  TRect FWhite;
  bool FHasSkin = false;
  TRect FSkin;
};

}  // namespace velmora
