/*
 * Turns text into glyph quads for a batch, and measures text by the same rules. ForEachLine splits
 * it, LineTop gives each line's offset and AddLine walks a pen along the glyphs; the two public
 * drawing methods differ in how they choose each line's start. Starts are rounded to whole pixels
 * before any glyph is placed.
 */
#include "render/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "render/font_atlas.h"
#include "render/text_lines.h"

namespace velmora {

namespace {
int WholePixel(const float value) { return static_cast<int>(std::lround(value)); }
}  // namespace

// Rounding after the multiplication stops a fractional line height from drifting: 13.4 puts lines
// at 0, 13, 27 and 40, not 0, 13, 26 and 39.
int TTextRenderer::LineTop(const int lineIndex) const {
  return WholePixel(static_cast<float>(lineIndex) * FFont.LineHeight());
}

void TTextRenderer::AddLine(TQuadBatch& batch, const std::string_view line, int penX, const int top,
                            const glm::vec4& colour) const {
  const int baseline = top + FFont.Ascent();
  for (const char c : line) {
    // The cast matters where char is signed: byte 0xE9 would otherwise arrive as -23.
    const TGlyph& glyph = FFont.Glyph(static_cast<uint8_t>(c));
    const float x = static_cast<float>(penX + glyph.XOffset);
    const float y = static_cast<float>(baseline + glyph.YOffset);
    const float width = static_cast<float>(glyph.X1 - glyph.X0);
    const float height = static_cast<float>(glyph.Y1 - glyph.Y0);
    batch.AddQuad({{x, y}, {x + width, y + height}},
                  {{static_cast<float>(glyph.X0), static_cast<float>(glyph.Y0)},
                   {static_cast<float>(glyph.X1), static_cast<float>(glyph.Y1)}},
                  colour);
    penX += glyph.Advance;
  }
}

void TTextRenderer::AddText(TQuadBatch& batch, const std::string_view text, const glm::vec2& topLeft,
                            const glm::vec4& colour) const {
  const int left = WholePixel(topLeft.x);
  const int top = WholePixel(topLeft.y);
  ForEachLine(text, [&](const std::string_view line, const int index) {
    AddLine(batch, line, left, top + LineTop(index), colour);
  });
}

void TTextRenderer::AddCentredText(TQuadBatch& batch, const std::string_view text, const TRect& box,
                                   const glm::vec4& colour) const {
  const float boxWidth = box.Max.x - box.Min.x;
  const float boxHeight = box.Max.y - box.Min.y;
  // Text taller than the box gets a negative margin and sticks out equally at both ends, within
  // rounding.
  const int top = WholePixel(box.Min.y + (boxHeight - static_cast<float>(TextHeight(text))) / 2.0f);
  ForEachLine(text, [&](const std::string_view line, const int index) {
    const int left = WholePixel(box.Min.x + (boxWidth - static_cast<float>(FFont.LineWidth(line))) / 2.0f);
    AddLine(batch, line, left, top + LineTop(index), colour);
  });
}

int TTextRenderer::TextWidth(const std::string_view text) const {
  int widest = 0;
  ForEachLine(text, [&](const std::string_view line, int) { widest = std::max(widest, FFont.LineWidth(line)); });
  return widest;
}

int TTextRenderer::TextHeight(const std::string_view text) const {
  int lastLine = 0;
  ForEachLine(text, [&](std::string_view, const int index) { lastLine = index; });
  // The last line counts its cell height instead of a line step, so empty text still measures one
  // cell.
  return LineTop(lastLine) + FFont.CellHeight();
}

}  // namespace velmora
