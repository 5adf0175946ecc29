#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "render/quad_batch.h"

namespace velmora {

class TFontAtlas;

// Lays 8-bit ANSI text out as glyph quads, every glyph on whole pixels. Lines are separated
// by "\r\n", "\n" or "\r". The glyphs' texels are the font bitmap's own, which the overlay
// atlas keeps at its top-left corner.
class TTextRenderer {
 public:
  explicit TTextRenderer(const TFontAtlas& font) : FFont(font) {}

  // Left-aligned; topLeft (view pixels) is the top of the first line.
  void AddText(TQuadBatch& batch, std::string_view text, const glm::vec2& topLeft, const glm::vec4& colour) const;
  // Every line centred across the box, the lines together centred down it.
  void AddCentredText(TQuadBatch& batch, std::string_view text, const TRect& box, const glm::vec4& colour) const;

  // Pixels across the widest line.
  int TextWidth(std::string_view text) const;
  // Pixels from the top of the first line to the bottom of the last one's descenders.
  int TextHeight(std::string_view text) const;

 private:
  int LineTop(int lineIndex) const;
  void AddLine(TQuadBatch& batch, std::string_view line, int penX, int top, const glm::vec4& colour) const;

  const TFontAtlas& FFont;
};

}  // namespace velmora
