#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace velmora {

// A box in world space: its centre, three unit edge directions and the half length of the
// box along each. The directions come from a node's absolute matrix, so a parent's uneven
// scale may shear them out of square, and a half length may be 0 (a flat plane).
struct TOrientedBox {
  glm::vec3 Centre{0.0f};
  std::array<glm::vec3, 3> Axes{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
  std::array<float, 3> HalfExtents{0.0f, 0.0f, 0.0f};  // scene units along Axes
};

// World-space bounds along X, Y and Z.
struct TAabb {
  glm::vec3 Min{0.0f};
  glm::vec3 Max{0.0f};
};

// The box of local size 2·halfSize about the local origin, placed by `matrix`. Matrix
// columns may carry scale; a collapsed column leaves that side flat.
TOrientedBox MakeOrientedBox(const glm::mat4& matrix, const glm::vec3& halfSize);

// Whether two boxes overlap or touch, by the separating-axis test: the face normals of both
// and the nine cross products of their edges. Boxes that only meet at a face, an edge or a
// corner touch; a box with a NaN or infinite centre touches nothing.
bool BoxesTouch(const TOrientedBox& a, const TOrientedBox& b);

// Bounds of the box, grown by the same tolerance BoxesTouch allows, so that two boxes whose
// bounds do not overlap never touch.
TAabb TouchBounds(const TOrientedBox& box);

// Overlap or contact; false when either holds a NaN.
inline bool AabbsOverlap(const TAabb& a, const TAabb& b) {
  return a.Min.x <= b.Max.x && b.Min.x <= a.Max.x && a.Min.y <= b.Max.y && b.Min.y <= a.Max.y &&
         a.Min.z <= b.Max.z && b.Min.z <= a.Max.z;
}

}  // namespace velmora
