#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "scene/scene_node.h"

namespace velmora {

// Text written over the view. Position is in pixels from the view's top-left corner (the
// node's own 3D position is not used); lines are separated by line breaks ("\r\n" or "\n").
class THUDText : public TSceneNode {
 public:
  THUDText() : TSceneNode(TNodeKind::HUDText) {}
  glm::vec2 TextPosition{0.0f, 0.0f};  // pixels: X to the right, Y down
  std::string Text;
  glm::vec4 ModulateColor{1, 1, 1, 1};
};

}  // namespace velmora
