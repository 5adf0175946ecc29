#pragma once
#include <glm/vec4.hpp>

#include "render/quad_batch.h"

namespace velmora {

class TGuiButton;
class TGuiForm;
class TGuiLabel;
class TOverlayAtlas;
class TTextRenderer;

// Turns the in-view menus' forms, buttons and labels into overlay quads, all on whole pixels.
// Frames are the skin cut into nine parts (corners kept, edges and centre stretched), buttons
// the panel made from it, or plain translucent rectangles when the atlas has no skin. Captions need the text
// renderer; without one (no font) only the frames are drawn.
class TGuiRenderer {
 public:
  // Both are read at every call, so a changed atlas takes effect on the next frame.
  TGuiRenderer(const TOverlayAtlas& atlas, const TTextRenderer* text) : FAtlas(atlas), FText(text) {}

  // The form's backing, frame and caption, not its children. The backing is opaque wherever
  // the frame paints, so nothing drawn before the overlay ever shows through a form.
  void AddForm(TQuadBatch& batch, const TGuiForm& form) const;
  void AddButton(TQuadBatch& batch, const TGuiButton& button) const;
  void AddLabel(TQuadBatch& batch, const TGuiLabel& label) const;

 private:
  // The nine parts of `skin` (atlas pixels) over `rect`, tinted by colour; without the centre
  // part when withCentre is false, for a caller that fills it itself (a solid fill is far
  // cheaper for a software rasteriser).
  void AddNineParts(TQuadBatch& batch, const TRect& rect, const TRect& skin, const glm::vec4& colour,
                    bool withCentre) const;
  // The screen rectangle AddNineParts gives the centre part.
  static TRect NineCentre(const TRect& rect, const TRect& skin);

  const TOverlayAtlas& FAtlas;
  const TTextRenderer* FText;
};

}  // namespace velmora
