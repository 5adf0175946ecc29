#include "game/drawn_pose_blend.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace velmora {

namespace {
// Below this length a blended direction says nothing about where the car points (a car that
// turned right round in one state): the car's own direction is drawn.
constexpr float kShortestDirection = 1e-3f;
}  // namespace

void TDrawnPoseBlend::Corrected(const TCarPose& ADrawnBefore, const TCarPose& AAfter) {
  const glm::vec3 gap = ADrawnBefore.Position - AAfter.Position;
  if (!(glm::length(gap) <= kCorrectionSnapDistance)) {
    FEasing = false;
    return;
  }
  FPositionGap = gap;
  FDirectionGap = ADrawnBefore.Direction - AAfter.Direction;
  FSince = FClock.Seconds();
  FEasing = true;
}

double TDrawnPoseBlend::Left() const {
  if (!FEasing) return 0;
  const double elapsed = FClock.Seconds() - FSince;  // s
  return std::clamp(1.0 - elapsed / kCorrectionEaseTime, 0.0, 1.0);
}

bool TDrawnPoseBlend::Easing() const { return Left() > 0; }

TCarPose TDrawnPoseBlend::Drawn(const TCarPose& AActual) const {
  const float left = static_cast<float>(Left());
  if (left <= 0) return AActual;
  TCarPose drawn;
  drawn.Position = AActual.Position + FPositionGap * left;
  const glm::vec3 direction = AActual.Direction + FDirectionGap * left;
  const float length = glm::length(direction);
  drawn.Direction = length > kShortestDirection ? direction / length : AActual.Direction;
  return drawn;
}

}  // namespace velmora
