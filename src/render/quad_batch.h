#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace velmora {

// One corner of an overlay quad as the overlay's vertex buffer holds it.
struct TOverlayVertex {
  glm::vec2 Position;  // view pixels, origin top-left, Y down
  glm::vec2 Texel;     // atlas pixels, origin top-left (unused by solid quads)
  uint8_t Colour[4];   // red, green, blue, alpha
};

// An axis-aligned rectangle: [Min, Max).
struct TRect {
  glm::vec2 Min{0.0f, 0.0f};
  glm::vec2 Max{0.0f, 0.0f};
};

// Consecutive quads that are drawn the same way: one draw call.
struct TQuadRun {
  bool Textured = true;
  int FirstVertex = 0;
  int VertexCount = 0;
};

// Every quad of one overlay frame, in drawing order, as plain triangles (six corners each),
// so the whole frame goes to GL in one buffer upload. Textured and solid quads (plain colour,
// which a software rasteriser fills several times faster) alternate as little as the
// drawing order allows; each run of one kind is one draw call. Clear keeps the memory, so a
// steady frame allocates nothing.
class TQuadBatch {
 public:
  void Clear() {
    FVertices.clear();
    FRuns.clear();
  }
  // A quad over `screen` showing `texels` of the atlas, its texels multiplied by `colour`
  // (0..1 each). Quads with no area are left out, here and below.
  void AddQuad(const TRect& screen, const TRect& texels, const glm::vec4& colour);
  // A quad over `screen` in plain colour.
  void AddSolidQuad(const TRect& screen, const glm::vec4& colour);

  const std::vector<TOverlayVertex>& Vertices() const { return FVertices; }
  const std::vector<TQuadRun>& Runs() const { return FRuns; }
  int QuadCount() const { return static_cast<int>(FVertices.size() / 6); }
  bool Empty() const { return FVertices.empty(); }

 private:
  void Add(const TRect& screen, const TRect& texels, const glm::vec4& colour, bool textured);

  std::vector<TOverlayVertex> FVertices;
  std::vector<TQuadRun> FRuns;
};

}  // namespace velmora
