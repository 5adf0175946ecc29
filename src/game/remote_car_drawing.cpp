#include "game/remote_car_drawing.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>
#include <set>

#include "world/car.h"
#include "world/race_world.h"

namespace velmora {

namespace {

TCarPose PoseOf(const TSceneNode& ARoot) { return {ARoot.Position(), ARoot.Direction()}; }

TCarPose DrawnPoseOf(const TSceneNode& ARoot) {
  if (!ARoot.DrawnMatrix) return PoseOf(ARoot);
  const glm::mat4& m = *ARoot.DrawnMatrix;
  return {glm::vec3(m[3]), glm::normalize(glm::vec3(m[2]))};
}

// The node's frame (as its own LocalMatrix builds it) at the pose given: the node's up vector
// turned square to the drawn direction, its scale kept.
glm::mat4 FrameAt(const TSceneNode& ARoot, const TCarPose& APose) {
  const glm::vec3 direction = APose.Direction;
  glm::vec3 up = ARoot.Up() - glm::dot(ARoot.Up(), direction) * direction;
  const float length = glm::length(up);
  up = length > 1e-4f ? up / length : ARoot.Up();
  const glm::vec3 x = glm::cross(up, direction) * ARoot.Scale.x;
  return glm::mat4(glm::vec4(x, 0.0f), glm::vec4(up * ARoot.Scale.y, 0.0f),
                   glm::vec4(direction * ARoot.Scale.z, 0.0f), glm::vec4(APose.Position, 1.0f));
}

// Draws the node at APose, or where it is when there is none.
void SetDrawn(TSceneNode& ARoot, const std::optional<TCarPose>& APose) {
  if (!APose) {
    ARoot.DrawnMatrix.reset();
  } else if (ARoot.DrawnMatrix) {
    *ARoot.DrawnMatrix = FrameAt(ARoot, *APose);
  } else {
    ARoot.DrawnMatrix = std::make_unique<glm::mat4>(FrameAt(ARoot, *APose));
  }
}

}  // namespace

bool TRemoteCarDrawing::Receive(TGameCar& ACar, const TCarState& AState, const bool AFromDriver) {
  if (!FSources.Take(ACar.GetId(), AFromDriver)) return false;
  TSceneNode& root = ACar.Root();
  const TCarPose drawnBefore = DrawnPoseOf(root);
  ACar.SetState(AState);
  TDrawnPoseBlend& blend = FBlends.try_emplace(ACar.GetId(), FClock).first->second;
  blend.Corrected(drawnBefore, PoseOf(root));
  // The view may be drawn before the next frame's Draw: until then the car stays drawn where
  // it was.
  SetDrawn(root, blend.Easing() ? std::optional<TCarPose>(blend.Drawn(PoseOf(root))) : std::nullopt);
  return true;
}

void TRemoteCarDrawing::Draw(TGLCarGameWorld& AWorld, const int32_t ALocalCarID) {
  std::set<int32_t> present;
  for (int i = 0; i < AWorld.CarCount(); ++i) {
    TGameCar* car = AWorld.CarByIndex(i);
    if (!car) continue;
    present.insert(car->GetId());
    TSceneNode& root = car->Root();
    const auto blend = FBlends.find(car->GetId());
    if (car->GetId() == ALocalCarID || blend == FBlends.end() || !blend->second.Easing()) {
      SetDrawn(root, std::nullopt);
      continue;
    }
    SetDrawn(root, blend->second.Drawn(PoseOf(root)));
  }
  // A car that went takes what was known of it along.
  for (auto it = FBlends.begin(); it != FBlends.end();) {
    if (present.count(it->first)) {
      ++it;
    } else {
      FSources.Forget(it->first);
      it = FBlends.erase(it);
    }
  }
}

}  // namespace velmora
