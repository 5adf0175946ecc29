#pragma once
#include <cstdint>

#include "scene/scene_node.h"

namespace velmora {

// The glare of a bright light source seen through a lens: rays, a glow and a row of
// secondary rings across the view. It shows only while its source is on screen and not
// hidden behind anything.
class TLensFlare : public TSceneNode {
 public:
  TLensFlare() : TSceneNode(TNodeKind::LensFlare) {}
  float Size = 50.0f;  // pixels at the design view size
  uint32_t Seed = 0;   // the pattern of rays and rings
  int NumStreaks = 4;
  int NumSecs = 8;
};

}  // namespace velmora
