#pragma once

#include "replay/ghost_lap.h"

namespace velmora {

class TSceneNode;
class TDummyCube;

// The best lap's car: a see-through copy of a car's body and wheels hanging in the scene. It
// is no world object, so nothing collides with it, and it has no sound and no lights.
class TGhostCar {
 public:
  // Builds the nodes under AParent (the scene's root), hidden.
  explicit TGhostCar(TSceneNode& AParent);
  ~TGhostCar();
  TGhostCar(const TGhostCar&) = delete;
  TGhostCar& operator=(const TGhostCar&) = delete;

  void Show(const TGhostPose& APose);
  void Hide();
  bool Shown() const;
  const TDummyCube& Root() const { return *FRoot; }

 private:
  TDummyCube* FRoot;  // owned by the scene
};

}  // namespace velmora
