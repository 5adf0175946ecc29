#include "render/gui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "render/gui_skin.h"
#include "render/overlay_atlas.h"
#include "render/text_renderer.h"
#include "scene/gui.h"

namespace velmora {

namespace {
constexpr float kPressedShade = 0.75f;     // brightness a pressed button keeps
constexpr float kPlainFormOpacity = 0.8f;  // a skinless form's share of its own alpha
// Under every form lies an opaque backing in a dark shade of the form's own colour, shaped
// like the frame: a menu is read, not looked through, and nothing of the 3D view (a white goal
// banner, the waypoint arrow, a star) may show on its text and buttons.
constexpr float kBackingShade = 0.65f;  // share of the form's colour the backing keeps: a mid blue, as over snow
const glm::vec4 kButtonCaptionColour{0.0f, 0.08f, 0.3f, 1.0f};  // dark blue
const glm::vec4 kFieldFill{0.0f, 0.03f, 0.15f, 0.9f};            // near black, for typed text
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kFieldPadding = 4.0f;  // pixels between a field's border and its text
constexpr float kCaretWidth = 2.0f;    // pixels

TRect SnappedRect(const TGuiComponent& component) {
  const float left = std::round(component.Left);
  const float top = std::round(component.Top);
  return {{left, top}, {left + std::round(component.Width), top + std::round(component.Height)}};
}
}  // namespace

namespace {
// Where a skin is cut (skin pixels from its edges) and how much of each corner a frame shows
// (pixels). A frame smaller than two corners shows only as much of each corner as fits, never
// a shrunken one: corners and edges keep the skin's own pixels one to one, which is what lets
// the atlas be read without filtering, the cheapest way for a software rasteriser.
struct TNineCuts {
  glm::vec2 Cut;
  glm::vec2 Corner;
};

TNineCuts NineCuts(const TRect& rect, const TRect& skin) {
  // A skin smaller than two cuts is cut in the middle.
  const glm::vec2 cut = glm::min(glm::vec2(static_cast<float>(kSkinCut)), glm::floor((skin.Max - skin.Min) / 2.0f));
  return {cut, glm::min(cut, glm::floor((rect.Max - rect.Min) / 2.0f))};
}

// `top` blended over `bottom` as one colour: drawing it gives what drawing both, bottom
// first, would give over any background.
glm::vec4 Over(const glm::vec4& top, const glm::vec4& bottom) {
  const float alpha = top.a + bottom.a * (1.0f - top.a);
  if (alpha <= 0.0f) return glm::vec4(0.0f);
  const glm::vec3 colour = glm::vec3(top) * top.a + glm::vec3(bottom) * bottom.a * (1.0f - top.a);
  return {colour / alpha, alpha};
}
}  // namespace

TRect TGuiRenderer::NineCentre(const TRect& rect, const TRect& skin) {
  const glm::vec2 corner = NineCuts(rect, skin).Corner;
  return {rect.Min + corner, rect.Max - corner};
}

void TGuiRenderer::AddNineParts(TQuadBatch& batch, const TRect& rect, const TRect& skin, const glm::vec4& colour,
                                const bool withCentre) const {
  const auto [cut, corner] = NineCuts(rect, skin);
  const std::array<float, 4> screenX = {rect.Min.x, rect.Min.x + corner.x, rect.Max.x - corner.x, rect.Max.x};
  const std::array<float, 4> screenY = {rect.Min.y, rect.Min.y + corner.y, rect.Max.y - corner.y, rect.Max.y};
  // Per column and row, the skin's pixels from and to.
  const std::array<std::array<float, 2>, 3> texelX = {{{skin.Min.x, skin.Min.x + corner.x},
                                                       {skin.Min.x + cut.x, skin.Max.x - cut.x},
                                                       {skin.Max.x - corner.x, skin.Max.x}}};
  const std::array<std::array<float, 2>, 3> texelY = {{{skin.Min.y, skin.Min.y + corner.y},
                                                       {skin.Min.y + cut.y, skin.Max.y - cut.y},
                                                       {skin.Max.y - corner.y, skin.Max.y}}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (!withCentre && row == 1 && column == 1) continue;
      batch.AddQuad({{screenX[column], screenY[row]}, {screenX[column + 1], screenY[row + 1]}},
                    {{texelX[column][0], texelY[row][0]}, {texelX[column][1], texelY[row][1]}}, colour);
    }
  }
}

void TGuiRenderer::AddForm(TQuadBatch& batch, const TGuiForm& form) const {
  const TRect rect = SnappedRect(form);
  const glm::vec4 backing{glm::vec3(form.DefaultColor) * kBackingShade, form.DefaultColor.a};
  if (!FAtlas.HasSkin()) {
    const glm::vec4 plain{glm::vec3(form.DefaultColor), form.DefaultColor.a * form.Alpha * kPlainFormOpacity};
    batch.AddSolidQuad(rect, Over(plain, backing));
  } else {
    const glm::vec4 tint{glm::vec3(form.DefaultColor), form.DefaultColor.a * form.Alpha};
    const std::optional<glm::vec4>& centre = FAtlas.SkinCentreColour();
    // A flat centre and its backing are one solid fill; the solid fills come first, so a
    // menu stays one run of each kind. The centre does not overlap the ring drawn after it.
    const TRect middle = NineCentre(rect, FAtlas.SkinTexels());
    batch.AddSolidQuad(middle, centre ? Over(tint * *centre, backing) : backing);
    AddNineParts(batch, rect, FAtlas.BackingTexels(), backing, false);
    AddNineParts(batch, rect, FAtlas.SkinTexels(), tint, !centre);
  }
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
    AddNineParts(batch, rect, FAtlas.PanelTexels(), colour, true);
  } else {
    // Textured like the captions on it, so a menu of plain buttons stays one draw call.
    batch.AddQuad(rect, FAtlas.WhiteTexels(), {glm::vec3(colour), colour.a * kPanelFillOpacity});
  }
  if (FText && !button.Caption.empty()) FText->AddCentredText(batch, button.Caption, rect, kButtonCaptionColour);
}

void TGuiRenderer::AddLabel(TQuadBatch& batch, const TGuiLabel& label) const {
  if (!label.Field) {
    if (FText) FText->AddText(batch, label.Caption, {label.Left, label.Top}, label.DefaultColor);
    return;
  }
  const TRect rect = SnappedRect(label);
  batch.AddSolidQuad(rect, kFieldFill);
  // A one-pixel border in the label's colour marks where typing goes.
  const glm::vec2& a = rect.Min;
  const glm::vec2& b = rect.Max;
  batch.AddSolidQuad({a, {b.x, a.y + 1}}, label.DefaultColor);
  batch.AddSolidQuad({{a.x, b.y - 1}, b}, label.DefaultColor);
  batch.AddSolidQuad({a, {a.x + 1, b.y}}, label.DefaultColor);
  batch.AddSolidQuad({{b.x - 1, a.y}, b}, label.DefaultColor);
  if (!FText) return;
  // Only the end of a long text fits, the part being typed.
  const float room = (b.x - a.x) - 2 * kFieldPadding - kCaretWidth - 1;
  std::string_view shown = label.Caption;
  while (!shown.empty() && FText->TextWidth(shown) > room) shown.remove_prefix(1);
  const float lineHeight = static_cast<float>(FText->TextHeight("X"));
  const float top = std::round(a.y + ((b.y - a.y) - lineHeight) / 2);
  const float left = a.x + kFieldPadding;
  if (label.Selected && !shown.empty()) {
    // Selected text shows as a text box shows it: dark on a light band.
    const float right = left + static_cast<float>(FText->TextWidth(shown));
    batch.AddSolidQuad({{left - 1, top}, {right + 1, top + lineHeight}}, label.DefaultColor);
    FText->AddText(batch, shown, {left, top}, kFieldFill);
    return;
  }
  FText->AddText(batch, shown, {left, top}, kWhite);
  if (label.Caret) {
    const float x = left + static_cast<float>(FText->TextWidth(shown)) + 1;
    batch.AddSolidQuad({{x, top}, {x + kCaretWidth, top + lineHeight}}, kWhite);
  }
}

}  // namespace velmora
