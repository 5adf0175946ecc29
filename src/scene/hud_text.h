#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>

#include "scene/scene_node.h"

namespace velmora {

// Text written over the view. Position is in pixels from the view's top-left corner (the
// node's own 3D position is not used); lines are separated by line breaks ("\r\n" or "\n").
class THUDText : public TSceneNode {
 public:
  THUDText() : TSceneNode(TNodeKind::HUDText) {}
  glm::vec2 TextPosition{0.0f, 0.0f};  // pixels: X to the right, Y down
  // Where TextPosition.x is measured from: the view's left edge to the text's left end, or
  // the view's right edge (leftward) to the right end of its widest line, so that a text
  // at the right never runs off the view whatever its width.
  enum class TAnchor : uint8_t { Left, Right };
  TAnchor Anchor = TAnchor::Left;
  std::string Text;
  glm::vec4 ModulateColor{1, 1, 1, 1};
  // A label on something in the 3D scene (scene units): the text stands centred above the
  // point's place in the view, its bottom TextPosition.y pixels above it, and is left out
  // while the point is behind the eye or out of the view. TextPosition.x and Anchor are not
  // used then.
  std::optional<glm::vec3> WorldAnchor;
  // A plain band behind the text, so it reads over snow and night alike; alpha 0: none.
  glm::vec4 BandColor{0, 0, 0, 0};
};

}  // namespace velmora
