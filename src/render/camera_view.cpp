#include "render/camera_view.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "scene/camera.h"

namespace velmora {

namespace {
constexpr float kPictureHeight = 120.0f;  // mm: the picture a focal length is measured against
constexpr float kShortestLens = 1.0f;     // mm: below this the view would turn inside out
constexpr float kNearestNear = 0.01f;     // scene units
}  // namespace

glm::mat4 TCameraView::ViewMatrix() const { return glm::lookAt(Position, Target, Up); }

float TCameraView::Aspect() const {
  // A minimised window reports a zero size; keep the aspect finite.
  return static_cast<float>(std::max(ViewportWidth, 1)) / static_cast<float>(std::max(ViewportHeight, 1));
}

glm::mat4 TCameraView::ProjectionMatrix() const {
  const float nearPlane = std::max(NearPlane, kNearestNear);
  const float farPlane = std::max(FarPlane, nearPlane * 2.0f);
  return glm::perspective(glm::radians(FieldOfView), Aspect(), nearPlane, farPlane);
}

float VerticalFieldOfView(const float focalLength) {
  const float f = std::max(focalLength, kShortestLens);
  return glm::degrees(2.0f * std::atan(kPictureHeight / (2.0f * f)));
}

TCameraView CameraViewOf(const TCamera& camera, const int width, const int height) {
  const glm::mat4 m = camera.AbsoluteMatrix();
  TCameraView view;
  view.Position = glm::vec3(m[3]);
  glm::vec3 direction = glm::vec3(m[2]);
  glm::vec3 up = glm::vec3(m[1]);
  // A zero scale would leave no direction to look along; keep the node's own frame then.
  if (glm::length(direction) < 1e-6f) direction = camera.Direction();
  if (glm::length(up) < 1e-6f) up = camera.Up();
  view.Target = view.Position + glm::normalize(direction);
  view.Up = glm::normalize(up);
  view.FieldOfView = VerticalFieldOfView(camera.FocalLength);
  view.NearPlane = camera.NearPlane;
  view.FarPlane = camera.DepthOfView;
  view.ViewportWidth = width;
  view.ViewportHeight = height;
  return view;
}

}  // namespace velmora
