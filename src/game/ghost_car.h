#pragma once

#include <string>

#include "replay/ghost_lap.h"

namespace velmora {

class TSceneNode;
class TDummyCube;
class THUDText;

// The ghost's label: "Best lap 1:02.345", or "Best lap" without a time.
std::string GhostLabelText(double ALapSeconds);

// The best lap's car: a see-through copy of a car's body and wheels hanging in the scene. It
// is no world object, so nothing collides with it, and it has no sound and no lights.
class TGhostCar {
 public:
  // Builds the nodes under AParent (the scene's root), hidden.
  explicit TGhostCar(TSceneNode& AParent);
  ~TGhostCar();
  TGhostCar(const TGhostCar&) = delete;
  TGhostCar& operator=(const TGhostCar&) = delete;

  // At the pose, labelled with `ALabel` above its roof.
  void Show(const TGhostPose& APose, const std::string& ALabel);
  void Hide();
  bool Shown() const;
  const TDummyCube& Root() const { return *FRoot; }
  const THUDText& Label() const { return *FLabel; }

 private:
  TDummyCube* FRoot;  // owned by the scene
  THUDText* FLabel;   // under FRoot, so it hides with it
};

}  // namespace velmora
