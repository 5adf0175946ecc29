#pragma once
#include <glm/mat4x4.hpp>

namespace velmora {

class TGuiRenderer;
class TQuadBatch;
class TSceneNode;
class TTextRenderer;

// The view the texts labelling a point of the 3D scene are placed by: the camera's
// view-projection and the view's size in the overlay's pixels. Without one they are left out.
struct TOverlayView {
  glm::mat4 ViewProjection{1.0f};
  float Width = 1.0f;   // pixels
  float Height = 1.0f;  // pixels
};

// Appends the quads of every HUD text and every GUI form, button and label in the tree below
// root (root included), depth-first in tree order, so whatever comes later in the tree lies
// on top. A node that is not visible hides its whole subtree. Without a text renderer (no
// font) the texts are left out. viewWidth (pixels) places the texts anchored at the right.
void AddOverlayNodes(TQuadBatch& batch, const TSceneNode& root, const TGuiRenderer& gui, const TTextRenderer* text,
                     int viewWidth, const TOverlayView* view = nullptr);

}  // namespace velmora
