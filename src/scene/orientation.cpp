#include "scene/orientation.h"

#include <glm/geometric.hpp>

namespace velmora {
namespace {

constexpr float kDegenerate = 1e-5f;

// The right vector direction × up; when the two are (nearly) parallel it falls back to
// +Z × up and then +X × up, so a node pointed straight up or down still gets a frame.
glm::vec3 RightVector(const glm::vec3& direction, const glm::vec3& up) {
  glm::vec3 r = glm::cross(direction, up);
  if (glm::length(r) < kDegenerate) {
    r = glm::cross(glm::vec3(0, 0, 1), up);
    if (glm::length(r) < kDegenerate) r = glm::cross(glm::vec3(1, 0, 0), up);
  }
  return r;
}

glm::vec3 SafeNormalise(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  if (!(len > 0.0f) || !(len < 3.4e38f)) return fallback;  // zero, NaN or infinite
  return v / len;
}

}  // namespace

void ApplyDirectionRule(glm::vec3& direction, glm::vec3& up) {
  direction = SafeNormalise(direction, glm::vec3(0, 0, 1));
  glm::vec3 newUp = glm::cross(RightVector(direction, up), direction);
  if (!(glm::length(newUp) >= kDegenerate)) {
    // A zero or broken up vector gives no frame; rebuild one around world up instead of
    // spreading NaN through the scene.
    newUp = glm::cross(RightVector(direction, glm::vec3(0, 1, 0)), direction);
  }
  up = SafeNormalise(newUp, glm::vec3(0, 1, 0));
}

void ApplyUpRule(glm::vec3& direction, glm::vec3& up) {
  up = SafeNormalise(up, glm::vec3(0, 1, 0));
  const glm::vec3 r = RightVector(direction, up);
  direction = SafeNormalise(glm::cross(up, r), glm::vec3(0, 0, 1));
}

}  // namespace velmora
