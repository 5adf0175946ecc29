#include "render/gui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/overlay_atlas.h"
#include "render/text_renderer.h"
#include "scene/gui.h"

namespace velmora {

namespace {
constexpr float kSkinCut = 16.0f;  // skin pixels from each edge to the cuts between the nine parts
// Skin pixels from the edge to where the skin's light frame gives way to its dark centre: a
// panel's solid filling starts there.
constexpr float kPanelInset = 8.0f;
constexpr float kPanelFillOpacity = 0.9f;  // share of a panel's inside that hides what lies behind
constexpr float kPressedShade = 0.75f;     // brightness a pressed button keeps
constexpr float kPlainFormOpacity = 0.8f;  // a skinless form's share of its own alpha
const glm::vec4 kButtonCaptionColour{0.0f, 0.08f, 0.3f, 1.0f};  // dark blue

TRect SnappedRect(const TGuiComponent& component) {
  const float left = std::round(component.Left);
  const float top = std::round(component.Top);
  return {{left, top}, {left + std::round(component.Width), top + std::round(component.Height)}};
}
}  // namespace

void TGuiRenderer::AddFrame(TQuadBatch& batch, const TRect& rect, const glm::vec4& colour, const bool panel) const {
  const glm::vec2 size = rect.Max - rect.Min;
  if (!FAtlas.HasSkin()) {
    batch.AddQuad(rect, FAtlas.WhiteTexels(), colour);
    return;
  }
  const TRect& skin = FAtlas.SkinTexels();
  const glm::vec2 skinSize = skin.Max - skin.Min;
  // A skin smaller than two cuts is cut in the middle; a frame smaller than two corners
  // shrinks its corners to fit.
  const glm::vec2 cut = glm::min(glm::vec2(kSkinCut), skinSize / 2.0f);
  const glm::vec2 corner = glm::min(cut, size / 2.0f);
  const std::array<float, 4> screenX = {rect.Min.x, rect.Min.x + corner.x, rect.Max.x - corner.x, rect.Max.x};
  const std::array<float, 4> screenY = {rect.Min.y, rect.Min.y + corner.y, rect.Max.y - corner.y, rect.Max.y};
  const std::array<float, 4> texelX = {skin.Min.x, skin.Min.x + cut.x, skin.Max.x - cut.x, skin.Max.x};
  const std::array<float, 4> texelY = {skin.Min.y, skin.Min.y + cut.y, skin.Max.y - cut.y, skin.Max.y};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (panel && row == 1 && column == 1) continue;
      batch.AddQuad({{screenX[column], screenY[row]}, {screenX[column + 1], screenY[row + 1]}},
                    {{texelX[column], texelY[row]}, {texelX[column + 1], texelY[row + 1]}}, colour);
    }
  }
  if (panel) {
    const glm::vec2 inset = glm::vec2(std::min(kPanelInset, cut.x), std::min(kPanelInset, cut.y)) * corner / cut;
    batch.AddQuad({rect.Min + inset, rect.Max - inset}, FAtlas.WhiteTexels(),
                  {glm::vec3(colour), colour.a * kPanelFillOpacity});
  }
}

void TGuiRenderer::AddForm(TQuadBatch& batch, const TGuiForm& form) const {
  const TRect rect = SnappedRect(form);
  const float opacity = FAtlas.HasSkin() ? form.Alpha : form.Alpha * kPlainFormOpacity;
  AddFrame(batch, rect, {glm::vec3(form.DefaultColor), form.DefaultColor.a * opacity}, false);
  if (FText && !form.Caption.empty()) {
    FText->AddCentredText(batch, form.Caption, {rect.Min, {rect.Max.x, rect.Min.y + form.TitleHeight}},
                          form.TitleColor);
  }
}

void TGuiRenderer::AddButton(TQuadBatch& batch, const TGuiButton& button) const {
  const TRect rect = SnappedRect(button);
  glm::vec4 colour = button.Focused ? button.FocusedColor : button.DefaultColor;
  if (button.Pressed) colour = {glm::vec3(colour) * kPressedShade, colour.a};
  if (FAtlas.HasSkin()) {
    AddFrame(batch, rect, colour, true);
  } else {
    batch.AddQuad(rect, FAtlas.WhiteTexels(), {glm::vec3(colour), colour.a * kPanelFillOpacity});
  }
  if (FText && !button.Caption.empty()) FText->AddCentredText(batch, button.Caption, rect, kButtonCaptionColour);
}

void TGuiRenderer::AddLabel(TQuadBatch& batch, const TGuiLabel& label) const {
  if (FText) FText->AddText(batch, label.Caption, {label.Left, label.Top}, label.DefaultColor);
}

}  // namespace velmora
