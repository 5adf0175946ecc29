/*
 * Turns a scene node into the oriented box that collision checks test: a half size picked by node
 * kind, placed by the node's absolute matrix.
 */
#include "scene/collision_shape.h"

#include <algorithm>

#include "scene/nodes.h"

namespace velmora {

glm::vec3 CollisionHalfSize(const TSceneNode& node) {
  switch (node.Kind()) {
    case TNodeKind::Cube: {
      const auto& cube = static_cast<const TCube&>(node);
      return glm::vec3(cube.CubeWidth, cube.CubeHeight, cube.CubeDepth) * 0.5f;
    }
    case TNodeKind::Plane: {
      const auto& plane = static_cast<const TPlane&>(node);
      return {plane.Width * 0.5f, plane.Height * 0.5f, 0.0f};
    }
    case TNodeKind::Cylinder: {
      const auto& cylinder = static_cast<const TCylinder&>(node);
      // The wider end sets the box, so radii 1 and 3 give half sizes of 3 along X and Z.
      const float radius = std::max(cylinder.TopRadius, cylinder.BottomRadius);
      return {radius, cylinder.Height * 0.5f, radius};
    }
    default: return glm::vec3(0.5f);
  }
}

TOrientedBox CollisionBox(const TSceneNode& node) {
  return MakeOrientedBox(node.AbsoluteMatrix(), CollisionHalfSize(node));
}

}  // namespace velmora
