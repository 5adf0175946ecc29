/*
 * Culls boxes against a view volume: the constructor turns a matrix into six inward planes,
 * IntersectsBox tests a world-aligned box against them, and TransformedUnitBox makes such a box
 * from a model matrix.
 */
#include "render/frustum.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace velmora {

TFrustum::TFrustum(const glm::mat4& m) {
  // Rows of the matrix combined as Gribb and Hartmann describe: left, right, bottom, top,
  // near, far.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  FPlanes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& plane : FPlanes) {
    const float length = glm::length(glm::vec3(plane));
    // Unit normals make plane.w a distance in world units; a zero normal stays undivided, as
    // dividing would give NaN.
    if (length > 0.0f) plane /= length;
  }
}

bool TFrustum::IntersectsBox(const glm::vec3& low, const glm::vec3& high) const {
  for (const glm::vec4& plane : FPlanes) {
    // The corner furthest along the plane's normal decides.
    const glm::vec3 corner(plane.x >= 0.0f ? high.x : low.x, plane.y >= 0.0f ? high.y : low.y,
                           plane.z >= 0.0f ? high.z : low.z);
    // When even this corner is behind one plane, the whole box is; a box just touching passes.
    if (glm::dot(glm::vec3(plane), corner) + plane.w < 0.0f) return false;
  }
  return true;
}

void TransformedUnitBox(const glm::mat4& model, glm::vec3& low, glm::vec3& high) {
  const glm::vec3 centre(model[3]);
  glm::vec3 extent(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    const glm::vec3 column(model[axis]);
    // Turned 45 degrees about Y, the unit box reaches 0.5 * (0.707 + 0.707) = 0.707 along X.
    extent += 0.5f * glm::vec3(std::abs(column.x), std::abs(column.y), std::abs(column.z));
  }
  low = centre - extent;
  high = centre + extent;
}

}  // namespace velmora
