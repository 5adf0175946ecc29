#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

namespace velmora {

class TCamera;
class TGLCarGameWorld;

// The camera that follows the local car. It never snaps to where it should be: every frame it
// moves a share of the way from where it was, so bumps, turns and view changes come out as
// glides. It takes the car's up vector as its own and looks level along the ground the car
// stands on, so on a slope the view tilts with the car.
class TChaseCamera {
 public:
  // Cycles the views: just behind (0) → riding on the car (2) → high above (3) → just behind.
  // The camera glides from the old view to the new one over the next frames.
  void NextCameraMode();

  // Moves `camera` one frame of `dt` seconds towards its place behind the car `localCarID`
  // of `world`. Without that car nothing changes. Called every frame: it does not allocate.
  // A frame of 1/20 s covers the whole way; longer ones overshoot, so the caller keeps dt
  // below that.
  void UpdateCamera(TCamera& camera, const TGLCarGameWorld& world, int32_t localCarID, double dt);

  uint8_t FCameraMode = 0;  // 0, 2 or 3; any other value is treated as 0
  // The next update starts the camera right at the car instead of gliding in from wherever
  // it was; set again to restart after the local car changes.
  bool FCameraInit = true;
  glm::vec3 FCameraPosTarget{0.0f, 0.0f, 0.0f};  // scene units
  glm::vec3 FCameraDirTarget{0.0f, 0.0f, 1.0f};  // not unit length while gliding
};

}  // namespace velmora
