#pragma once
// The kinds of scene node the game builds its objects from. Sizes are scene units; a cube is
// width (X) × height (Y) × depth (Z) about its centre.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scene/scene_node.h"

namespace velmora {

// An invisible anchor that only groups children.
class TDummyCube : public TSceneNode {
 public:
  TDummyCube() : TSceneNode(TNodeKind::DummyCube) {}
  float CubeSize = 1.0f;
};

class TCube : public TSceneNode {
 public:
  TCube() : TSceneNode(TNodeKind::Cube) {}
  float CubeWidth = 1.0f;
  float CubeHeight = 1.0f;
  float CubeDepth = 1.0f;
};

// A cylinder along its local Y axis, centred on its position.
class TCylinder : public TSceneNode {
 public:
  TCylinder() : TSceneNode(TNodeKind::Cylinder) {}
  float Height = 1.0f;
  float TopRadius = 0.5f;
  float BottomRadius = 0.5f;
};

// A rectangle in its local XY plane (its normal is the direction).
class TPlane : public TSceneNode {
 public:
  TPlane() : TSceneNode(TNodeKind::Plane) {}
  float Width = 1.0f;
  float Height = 1.0f;
  // Drawn as one quad, or split into a grid of smaller quads (finer lighting).
  bool SingleQuad = true;
};

// A shaft along its local Z axis (its direction) with an arrow head at each end; the top
// head points along +Z.
class TArrowLine : public TSceneNode {
 public:
  TArrowLine() : TSceneNode(TNodeKind::ArrowLine) {}
  float Height = 1.0f;
  float TopRadius = 0.1f;
  float BottomRadius = 0.1f;
  float TopArrowHeadHeight = 0.5f;
  float TopArrowHeadRadius = 0.2f;
  float BottomArrowHeadHeight = 0.5f;
  float BottomArrowHeadRadius = 0.2f;
};

// A point light, or a spot light shining along its local -Z when SpotCutOff < 180 (degrees).
class TLightSource : public TSceneNode {
 public:
  TLightSource() : TSceneNode(TNodeKind::LightSource) {}
  bool Shining = true;
  float SpotCutOff = 180.0f;
  glm::vec3 SpotDirection{0.0f, 0.0f, -1.0f};
  glm::vec4 Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 Ambient{0.0f, 0.0f, 0.0f, 1.0f};
  float ConstAttenuation = 1.0f;
  float LinearAttenuation = 0.0f;
  float QuadraticAttenuation = 0.0f;
};

// A camera-facing rectangle.
class TSprite : public TSceneNode {
 public:
  TSprite() : TSceneNode(TNodeKind::Sprite) {}
  float Width = 1.0f;
  float Height = 1.0f;
};

// Adds a cube of width × height × depth at `position` (relative to `parent`) as its last child.
inline TCube* AddCube(TSceneNode& parent, float width, float height, float depth, const glm::vec3& position) {
  TCube* cube = parent.AddNewChild<TCube>();
  cube->CubeWidth = width;
  cube->CubeHeight = height;
  cube->CubeDepth = depth;
  cube->SetPosition(position);
  return cube;
}

}  // namespace velmora
