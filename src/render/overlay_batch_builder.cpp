/*
 * Walks the scene tree recursively and hands each visible overlay node to the GUI or text
 * renderer, which append to the one batch passed all the way down, a parent before its children.
 */
#include "render/overlay_batch_builder.h"

#include "render/gui_renderer.h"
#include "render/text_renderer.h"
#include "scene/gui.h"
#include "scene/hud_text.h"

namespace velmora {

void AddOverlayNodes(TQuadBatch& batch, const TSceneNode& root, const TGuiRenderer& gui, const TTextRenderer* text,
                     const int viewWidth) {
  if (!root.Visible) return;
  switch (root.Kind()) {
    case TNodeKind::HUDText:
      if (text) {
        const auto& hud = static_cast<const THUDText&>(root);
        glm::vec2 topLeft = hud.TextPosition;
        if (hud.Anchor == THUDText::TAnchor::Right) {
          // Here TextPosition.x is the gap between the text's right edge and the view's: in a view
          // 800 wide, a text 120 wide with x = 10 starts at 670 and ends at 790.
          topLeft.x = static_cast<float>(viewWidth - text->TextWidth(hud.Text)) - hud.TextPosition.x;
        }
        text->AddText(batch, hud.Text, topLeft, hud.ModulateColor);
      }
      break;
    case TNodeKind::GuiForm:
      gui.AddForm(batch, static_cast<const TGuiForm&>(root));
      break;
    case TNodeKind::GuiButton:
      gui.AddButton(batch, static_cast<const TGuiButton&>(root));
      break;
    case TNodeKind::GuiLabel:
      gui.AddLabel(batch, static_cast<const TGuiLabel&>(root));
      break;
    default:
      // The 3D scene's nodes are the scene renderer's; their children may still be ours.
      break;
  }
  for (int i = 0; i < root.Count(); ++i) AddOverlayNodes(batch, *root.Children(i), gui, text, viewWidth);
}

}  // namespace velmora
