#pragma once
#include <cstdint>

#include "world/game_object.h"

namespace velmora {

// The static tiles of a course. Each stands at the centre of its 100-unit grid cell.

class TGameBuilding : public TGameObject {
 public:
  explicit TGameBuilding(TGLCarGameWorld* AWorld);
  ~TGameBuilding() override;
  void PropagateTag() override;

  TCube* FWalls = nullptr;
  TCube* FRoof = nullptr;
};

// An apartment block ("kerrostalo"): a building that can grow extra storeys.
class TGameBuildingKerrostalo : public TGameObject {
 public:
  explicit TGameBuildingKerrostalo(TGLCarGameWorld* AWorld);
  ~TGameBuildingKerrostalo() override;
  void PropagateTag() override;
  void AddFloor();

  TCube* FWalls = nullptr;
  TCube* FRoof = nullptr;
  int32_t FFloorCount = 0;
};

class TGameTree : public TGameObject {
 public:
  explicit TGameTree(TGLCarGameWorld* AWorld);
  ~TGameTree() override;
  void PropagateTag() override;

  TCube* FTrunk = nullptr;
  TCube* FCrown1 = nullptr;
  TCube* FCrown2 = nullptr;
  TCube* FCrown3 = nullptr;
  TCube* FCrown4 = nullptr;
};

// A road tile: a flat 105 × 105 plane; touching it gives a car road grip and height.
class TGameRoad : public TGameObject {
 public:
  explicit TGameRoad(TGLCarGameWorld* AWorld);
  ~TGameRoad() override;
  void PropagateTag() override;
  void SetAngle(double Angle);

  TPlane* FPlane = nullptr;
};

class TGameFuelStation : public TGameObject {
 public:
  explicit TGameFuelStation(TGLCarGameWorld* AWorld);
  ~TGameFuelStation() override;
  void PropagateTag() override;

  TCube* FShop = nullptr;
  TCube* FCanopy = nullptr;
  TCube* FPump1 = nullptr;
  TCube* FPump2 = nullptr;
};

}  // namespace velmora
