#pragma once
#include <glm/vec3.hpp>

#include "scene/oriented_box.h"

namespace velmora {

class TSceneNode;

// Half the size of the box a node collides with, in its own local units: a cube's own size
// (whether the body asked for its cube or its faces: on a box they are the same), a plane
// with no thickness, a cylinder's bounding box along its local Y, and a unit cube for
// anything else.
glm::vec3 CollisionHalfSize(const TSceneNode& node);

// The node's collision box in world space, where the node stands now.
TOrientedBox CollisionBox(const TSceneNode& node);

}  // namespace velmora
