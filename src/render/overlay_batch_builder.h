#pragma once

namespace velmora {

class TGuiRenderer;
class TQuadBatch;
class TSceneNode;
class TTextRenderer;

// Appends the quads of every HUD text and every GUI form, button and label in the tree below
// root (root included), depth-first in tree order, so whatever comes later in the tree lies
// on top. A node that is not visible hides its whole subtree. Without a text renderer (no
// font) the texts are left out. viewWidth (pixels) places the texts anchored at the right.
void AddOverlayNodes(TQuadBatch& batch, const TSceneNode& root, const TGuiRenderer& gui, const TTextRenderer* text,
                     int viewWidth);

}  // namespace velmora
