/*
 * Turns rectangles into pairs of triangles appended to one vertex list, and groups neighbouring
 * quads of the same kind into runs. Both public adders go through Add, so the runs follow one
 * another without gaps and together cover the whole vertex list in drawing order.
 */
#include "render/quad_batch.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
uint8_t ColourByte(const float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

void TQuadBatch::AddQuad(const TRect& screen, const TRect& texels, const glm::vec4& colour) {
  Add(screen, texels, colour, true);
}

void TQuadBatch::AddSolidQuad(const TRect& screen, const glm::vec4& colour) { Add(screen, {}, colour, false); }

void TQuadBatch::Add(const TRect& screen, const TRect& texels, const glm::vec4& colour, const bool textured) {
  // The negated test also drops a quad with a NaN edge, and leaving before a run is opened means
  // no run is ever empty.
  if (!(screen.Max.x > screen.Min.x && screen.Max.y > screen.Min.y)) return;
  // Two solid quads and then a textured one give two runs: vertices 0 to 11, then 12 to 17.
  if (FRuns.empty() || FRuns.back().Textured != textured) {
    FRuns.push_back({textured, static_cast<int>(FVertices.size()), 0});
  }
  FRuns.back().VertexCount += 6;
  TOverlayVertex corner{};
  corner.Colour[0] = ColourByte(colour.r);
  corner.Colour[1] = ColourByte(colour.g);
  corner.Colour[2] = ColourByte(colour.b);
  corner.Colour[3] = ColourByte(colour.a);
  const auto add = [&](const float sx, const float sy, const float tx, const float ty) {
    corner.Position = {sx, sy};
    corner.Texel = {tx, ty};
    FVertices.push_back(corner);
  };
  add(screen.Min.x, screen.Min.y, texels.Min.x, texels.Min.y);
  add(screen.Max.x, screen.Min.y, texels.Max.x, texels.Min.y);
  add(screen.Max.x, screen.Max.y, texels.Max.x, texels.Max.y);
  add(screen.Min.x, screen.Min.y, texels.Min.x, texels.Min.y);
  add(screen.Max.x, screen.Max.y, texels.Max.x, texels.Max.y);
  add(screen.Min.x, screen.Max.y, texels.Min.x, texels.Max.y);
}

}  // namespace velmora
