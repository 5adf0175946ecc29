#pragma once
#include "scene/scene_node.h"

namespace velmora {

// The eye of the view: it looks along its direction with its up vector up.
class TCamera : public TSceneNode {
 public:
  TCamera() : TSceneNode(TNodeKind::Camera) {}
  float DepthOfView = 100.0f;  // scene units: the far clipping distance
  float FocalLength = 50.0f;   // mm of a 35 mm camera; sets the field of view with the view size
  float NearPlane = 1.0f;      // scene units
};

}  // namespace velmora
