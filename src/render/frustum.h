#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace velmora {

// The six planes of a view volume, for throwing away what cannot be seen before it costs a
// draw. Conservative: a box near a corner may pass although it is just outside.
class TFrustum {
 public:
  // From projection × view; the planes face inward.
  explicit TFrustum(const glm::mat4& viewProjection);

  // The axis-aligned box from `low` to `high` (world units) is at least partly inside.
  bool IntersectsBox(const glm::vec3& low, const glm::vec3& high) const;

 private:
  std::array<glm::vec4, 6> FPlanes;
};

// The world-aligned box around the unit-sized box [-0.5, 0.5]³ placed by `model`.
void TransformedUnitBox(const glm::mat4& model, glm::vec3& low, glm::vec3& high);

}  // namespace velmora
