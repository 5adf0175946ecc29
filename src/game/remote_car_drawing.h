#pragma once
#include <cstdint>
#include <map>

#include "common/clock.h"
#include "game/car_state_sources.h"
#include "game/drawn_pose_blend.h"
#include "world/car_state.h"

namespace velmora {

class TGameCar;
class TGLCarGameWorld;

// The cars of the other players as this peer takes them from the network and draws them: which
// of the states that arrive for a car are taken (its driver's before the host's copy), and
// each correction eased out on screen over a few frames while the car itself jumps to where
// the state says.
class TRemoteCarDrawing {
 public:
  explicit TRemoteCarDrawing(const IClock& AClock) : FClock(AClock), FSources(AClock) {}

  // A state for ACar came, from the car's own driver or not: applies it when it is the one to
  // take, and true then.
  bool Receive(TGameCar& ACar, const TCarState& AState, bool AFromDriver);

  // Once a frame, after the world's step: where each car other than the local one is drawn.
  void Draw(TGLCarGameWorld& AWorld, int32_t ALocalCarID);

 private:
  const IClock& FClock;
  TCarStateSources FSources;
  std::map<int32_t, TDrawnPoseBlend> FBlends;  // by car id, for cars with a correction easing out
};

}  // namespace velmora
