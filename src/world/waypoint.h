#pragma once
#include <array>
#include <cstdint>
#include <glm/vec4.hpp>

#include "world/game_object.h"
#include "world/start_lights.h"

namespace velmora {

// A link of the lap chain: an arrow floating above it shows the local player where to go.
// The goal line also shows a gate (two posts, a banner) with a row of five start lamps.
class TGameWayPoint : public TGameObject {
 public:
  explicit TGameWayPoint(TGLCarGameWorld* AWorld);
  ~TGameWayPoint() override;

  void PropagateTag() override;
  void Advance(double DeltaTime) override;
  void SetGoalLine(bool Value);
  // The gate turned a quarter round, for a goal line on a road along X: its posts then stand
  // at that road's sides.
  void SetAcrossRoadAlongX(bool Value);
  bool AcrossRoadAlongX() const { return FAcrossRoadAlongX; }
  void SetActive(bool Value);
  void UpdateLamps();
  void UpdateArrowColour();

  TCube* FMarker = nullptr;
  TArrowLine* FArrow = nullptr;
  TCube* FBanner = nullptr;
  bool FAcrossRoadAlongX = false;
  TCylinder* FPost1 = nullptr;
  TCylinder* FPost2 = nullptr;
  std::array<TCube*, 5> FLamps{};  // lamps 1 to 5, X = 20 down to -20
  uint8_t GridSide = 0;
  bool FArrowDescending = true;
  int32_t Index = 0;
  bool IsGoalLine = false;
  bool Active = false;
};

}  // namespace velmora
