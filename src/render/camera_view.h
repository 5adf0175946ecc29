#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace velmora {

class TCamera;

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
  float Aspect() const;
};

// The vertical field of view, in degrees, of a lens of `focalLength` millimetres.
//
// It is the camera formula 2·atan(h / 2f) with a picture h = 120 mm tall, so a 50 mm lens
// sees about 100° from the top of the view to the bottom (50.2° either side of the line of
// sight). The chase views look level at a car about 40° below their line of sight, and the
// back of the longest body, the wagon's, lies 46.7° below it in the near view: a 90° view
// cut it off, and a true 35 mm frame (24 mm tall, 27° at 50 mm) would leave the car out of
// the picture altogether. The angle is vertical whatever the window's shape: resizing only
// widens or narrows the view sideways, the car keeps its place and nothing stretches.
// A longer lens zooms in.
float VerticalFieldOfView(float focalLength);

// The view from the camera node's absolute place in the scene: its far plane at DepthOfView,
// its near plane at NearPlane, over a drawable of width × height pixels.
TCameraView CameraViewOf(const TCamera& camera, int width, int height);

}  // namespace velmora
