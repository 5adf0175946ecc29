#include "render/overlay_batch_builder.h"

#include <glm/vec4.hpp>
#include <optional>

#include "render/gui_renderer.h"
#include "render/text_renderer.h"
#include "scene/gui.h"
#include "render/quad_batch.h"
#include "scene/hud_text.h"

namespace velmora {

namespace {

constexpr float kBandMargin = 3.0f;  // pixels of band around a text

// Where a labelling text's top-left corner goes, or none while its point is not in view.
std::optional<glm::vec2> LabelTopLeft(const THUDText& hud, const TTextRenderer& text, const TOverlayView* view) {
  if (!view) return std::nullopt;
  const glm::vec4 clip = view->ViewProjection * glm::vec4(*hud.WorldAnchor, 1.0f);
  // Behind the eye (or on its plane) the division would mirror the point into view.
  if (clip.w <= 1e-4f) return std::nullopt;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  if (ndc.x < -1.0f || ndc.x > 1.0f || ndc.y < -1.0f || ndc.y > 1.0f || ndc.z > 1.0f) return std::nullopt;
  const float x = (ndc.x + 1.0f) / 2.0f * view->Width;
  const float y = (1.0f - ndc.y) / 2.0f * view->Height;
  return glm::vec2(x - static_cast<float>(text.TextWidth(hud.Text)) / 2.0f,
                   y - hud.TextPosition.y - static_cast<float>(text.TextHeight(hud.Text)));
}

}  // namespace

void AddOverlayNodes(TQuadBatch& batch, const TSceneNode& root, const TGuiRenderer& gui, const TTextRenderer* text,
                     const int viewWidth, const TOverlayView* view) {
  if (!root.Visible) return;
  switch (root.Kind()) {
    case TNodeKind::HUDText:
      if (text) {
        const auto& hud = static_cast<const THUDText&>(root);
        std::optional<glm::vec2> topLeft = hud.TextPosition;
        if (hud.WorldAnchor) {
          topLeft = LabelTopLeft(hud, *text, view);
        } else if (hud.Anchor == THUDText::TAnchor::Right) {
          topLeft->x = static_cast<float>(viewWidth - text->TextWidth(hud.Text)) - hud.TextPosition.x;
        }
        if (!topLeft) break;
        if (hud.BandColor.a > 0.0f) {
          const glm::vec2 size(static_cast<float>(text->TextWidth(hud.Text)),
                               static_cast<float>(text->TextHeight(hud.Text)));
          batch.AddSolidQuad({*topLeft - kBandMargin, *topLeft + size + kBandMargin}, hud.BandColor);
        }
        text->AddText(batch, hud.Text, *topLeft, hud.ModulateColor);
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
  for (int i = 0; i < root.Count(); ++i) AddOverlayNodes(batch, *root.Children(i), gui, text, viewWidth, view);
}

}  // namespace velmora
