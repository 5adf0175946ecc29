#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace velmora {

// One corner of an overlay quad as the overlay's vertex buffer holds it.
struct TOverlayVertex {
  glm::vec2 Position;  // view pixels, origin top-left, Y down
  glm::vec2 Texel;     // atlas pixels, origin top-left
  uint8_t Colour[4];   // red, green, blue, alpha
};

// An axis-aligned rectangle: [Min, Max).
struct TRect {
  glm::vec2 Min{0.0f, 0.0f};
  glm::vec2 Max{0.0f, 0.0f};
};

// Every quad of one overlay frame, in drawing order, as plain triangles (six corners each),
// so the whole frame goes to GL in one buffer upload and one draw call. Clear keeps the
// memory, so a steady frame allocates nothing.
class TQuadBatch {
 public:
  void Clear() { FVertices.clear(); }
  // A quad over `screen` showing `texels` of the atlas, its texels multiplied by `colour`
  // (0..1 each). Quads with no area are left out.
  void AddQuad(const TRect& screen, const TRect& texels, const glm::vec4& colour);

  const std::vector<TOverlayVertex>& Vertices() const { return FVertices; }
  int QuadCount() const { return static_cast<int>(FVertices.size() / 6); }
  bool Empty() const { return FVertices.empty(); }

 private:
  std::vector<TOverlayVertex> FVertices;
};

}  // namespace velmora
