#include "render/camera_view.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace velmora {

glm::mat4 TCameraView::ViewMatrix() const { return glm::lookAt(Position, Target, Up); }

glm::mat4 TCameraView::ProjectionMatrix() const {
  // A minimised window reports a zero size; keep the aspect finite.
  const float aspect = static_cast<float>(std::max(ViewportWidth, 1)) /
                       static_cast<float>(std::max(ViewportHeight, 1));
  return glm::perspective(glm::radians(FieldOfView), aspect, NearPlane, FarPlane);
}

}  // namespace velmora
