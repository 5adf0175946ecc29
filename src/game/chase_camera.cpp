#include "game/chase_camera.h"

#include <glm/geometric.hpp>

#include "scene/camera.h"
#include "world/car.h"
#include "world/race_world.h"

namespace velmora {
namespace {

// How the camera is held for one view: D scene units behind the car along its heading and
// H scene units above the car's position.
struct TCameraView {
  double D;
  double H;
};

TCameraView ViewOfMode(uint8_t mode) {
  switch (mode) {
    case 2: return {1.0, 5.0};      // riding on the car
    case 3: return {120.0, 100.0};  // high above, far behind
    default: return {30.0, 25.0};   // just behind
  }
}

// Share of the way to the goal covered per second; at 1/20 s frames or longer the camera
// reaches its goal in one frame.
constexpr double kFollowRate = 20.0;  // 1/s

// `v` with the part along `up` taken out, made unit length: the camera looks along the
// ground the car stands on, never up into the sky or down into the road. When `v` points
// straight along `up` there is no such direction; the zero vector is then left to the
// node's orientation rule.
glm::vec3 Level(const glm::vec3& v, const glm::vec3& up) {
  const glm::vec3 flat = v - glm::dot(v, up) * up;
  const float length = glm::length(flat);
  return length > 0.0f ? flat / length : glm::vec3(0.0f);
}

// One grouped change, so the orientation rule runs once on the finished frame.
void PlaceCamera(TCamera& camera, const glm::vec3& position, const glm::vec3& direction,
                 const glm::vec3& up) {
  camera.BeginUpdate();
  camera.SetDirection(direction);
  camera.SetPosition(position);
  camera.SetUp(up);
  camera.EndUpdate();
}

}  // namespace

void TChaseCamera::NextCameraMode() {
  switch (FCameraMode) {
    case 0: FCameraMode = 2; break;
    case 2: FCameraMode = 3; break;
    default: FCameraMode = 0; break;
  }
}

void TChaseCamera::UpdateCamera(TCamera& camera, const TGLCarGameWorld& world, int32_t localCarID,
                                double dt) {
  const TGameCar* const car = world.CarByID(localCarID);
  if (!car) return;

  const TDummyCube& root = car->Root();
  const glm::vec3 P = root.Position();
  const glm::vec3 F = root.Direction();
  const glm::vec3 U = root.Up();
  if (FCameraInit) {
    FCameraDirTarget = F;
    FCameraPosTarget = P;
    FCameraInit = false;
  }

  // Back where the last frame left the camera, looking level with the car.
  PlaceCamera(camera, FCameraPosTarget, Level(FCameraDirTarget, U), U);
  const glm::vec3 Q = camera.Direction();

  const double b = kFollowRate * dt;
  const double c = 1.0 - kFollowRate * dt;
  FCameraDirTarget = glm::vec3(b * glm::dvec3(F) + c * glm::dvec3(Q));

  const TCameraView view = ViewOfMode(FCameraMode);
  const glm::dvec3 old(FCameraPosTarget);
  FCameraPosTarget = glm::vec3(glm::dvec3(b * (P.x - view.D * F.x) + c * old.x,
                                          b * (P.y + view.H) + c * old.y,
                                          b * (P.z - view.D * F.z) + c * old.z));

  // The height lags one frame behind: the camera keeps the height it was put at above and
  // takes the new height target on the next frame.
  const float height = camera.Position().y;
  PlaceCamera(camera, glm::vec3(FCameraPosTarget.x, height, FCameraPosTarget.z),
              Level(FCameraDirTarget, U), U);
}

}  // namespace velmora
