#pragma once

#include "world/game_object.h"

namespace velmora {

// A roadside post with a lamp housing; its lamps stay dark.
class TGameStartStopLights : public TGameObject {
 public:
  explicit TGameStartStopLights(TGLCarGameWorld* AWorld);
  ~TGameStartStopLights() override;
  void PropagateTag() override;

  TCube* FPole = nullptr;
  TCube* FHousing = nullptr;
  TCube* FRedLamp = nullptr;
  TCube* FYellowLamp = nullptr;
  TCube* FGreenLamp = nullptr;
};

}  // namespace velmora
