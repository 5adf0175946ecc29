#pragma once
#include <glm/vec3.hpp>

#include "common/clock.h"

namespace velmora {

// Where a car stands and where it points, in the scene.
struct TCarPose {
  glm::vec3 Position{0.0f};
  glm::vec3 Direction{0.0f, 0.0f, 1.0f};
};

// A received state puts a remote car where its driver last saw it; between states the car
// runs on by itself, so each state corrects it by however far the two went apart (a few units
// at speed, tens of units when a lossy link held a few states back). Drawn as it is, that is a
// jump ten times a second. This eases each correction out on screen over a short time: the car
// is drawn where it is plus what is left of the gap it jumped, and the gap shrinks to nothing.
// Only the drawing goes this way; the car itself (collisions, waypoints, laps) is where the
// state put it.
class TDrawnPoseBlend {
 public:
  explicit TDrawnPoseBlend(const IClock& AClock) : FClock(AClock) {}

  // A state moved the car: it was drawn at ADrawnBefore and now stands at AAfter. A correction
  // too large to be one (a restart lining the cars up) is shown at once.
  void Corrected(const TCarPose& ADrawnBefore, const TCarPose& AAfter);

  // The pose to draw for the car standing at AActual now.
  TCarPose Drawn(const TCarPose& AActual) const;

  // True while some of the last correction is still to be eased out.
  bool Easing() const;

 private:
  double Left() const;  // share of the gap still drawn, 1 to 0

  const IClock& FClock;
  glm::vec3 FPositionGap{0.0f};
  glm::vec3 FDirectionGap{0.0f};
  double FSince = 0;  // s, clock time of the last correction
  bool FEasing = false;
};

// How long a correction takes to ease out: two state periods, so the next state usually comes
// while the last one is half eased and the car never stops to wait for it.
constexpr double kCorrectionEaseTime = 0.2;  // s
// A car that moved further than this in one state was put somewhere (a restart's grid), not
// corrected: easing it would draw it sliding through whatever lies between.
constexpr float kCorrectionSnapDistance = 150.0f;  // scene units, one and a half tiles

}  // namespace velmora
