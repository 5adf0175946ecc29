#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace velmora {

// Where the view looks from and how it projects: what a renderer needs from the camera.
struct TCameraView {
  glm::vec3 Position{0.0f, 0.0f, 0.0f};
  glm::vec3 Target{0.0f, 0.0f, -1.0f};
  glm::vec3 Up{0.0f, 1.0f, 0.0f};
  float FieldOfView = 45.0f;  // degrees, vertical
  float NearPlane = 1.0f;     // scene units
  float FarPlane = 5000.0f;   // scene units
  // The drawable's size in pixels; the projection keeps its aspect ratio.
  int ViewportWidth = 1;
  int ViewportHeight = 1;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
};

}  // namespace velmora
