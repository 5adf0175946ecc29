/*
 * Each maker creates its control under the given parent with AddGuiControl, then sets the shared
 * menu colours; a form has to exist before its buttons and labels.
 */
#include "game/form_controls.h"

#include <glm/vec4.hpp>
#include <utility>

namespace velmora {

namespace {

// Colours of the menus: blue forms with white titles, sky-blue buttons that turn white under
// the pointer, sky-blue labels.
constexpr glm::vec4 kFormColor{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kSkyBlue{0.529f, 0.808f, 0.922f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kFormAlpha = 0.5f;

}  // namespace

// Other code subtracts the shared design corner to place things relative to a form: a design left
// of 490 is 290 pixels in from its edge.
TGuiForm* MakeForm(TSceneNode& parent, const std::string& caption, float width, float height) {
  TGuiForm* form = AddGuiControl<TGuiForm>(parent, caption, kDesignLeft, kDesignTop, width, height);
  form->DefaultColor = kFormColor;
  form->TitleColor = kTitleColor;
  form->Alpha = kFormAlpha;
  // FormNavigationKey takes no keys for a hidden form.
  form->Visible = false;
  return form;
}

TGuiButton* MakeButton(TGuiForm& form, const std::string& caption, float left, float top,
                       float width, float height, std::function<void()> onClick) {
  TGuiButton* button = AddGuiControl<TGuiButton>(form, caption, left, top, width, height);
  button->DefaultColor = kSkyBlue;
  button->FocusedColor = kWhite;
  // An empty function is allowed: Enter tests it before calling.
  button->OnButtonClick = std::move(onClick);
  return button;
}

TGuiLabel* MakeLabel(TGuiForm& form, const std::string& caption, float left, float top,
                     float width, float height) {
  TGuiLabel* label = AddGuiControl<TGuiLabel>(form, caption, left, top, width, height);
  // No focused colour here, as the keyboard moves the focus over buttons alone.
  label->DefaultColor = kSkyBlue;
  return label;
}

}  // namespace velmora
