#pragma once
// The makers of the in-view forms' controls, in the menus' look.
#include <functional>
#include <string>

#include "scene/gui.h"

namespace velmora {

// Where every form stands until the first layout pass centres it (pixels).
constexpr float kDesignLeft = 200.0f;
constexpr float kDesignTop = 140.0f;

// A hidden form at the design place, blue with a white title, half transparent.
TGuiForm* MakeForm(TSceneNode& parent, const std::string& caption, float width, float height);
// A sky-blue button that turns white under the pointer (pixels of the view).
TGuiButton* MakeButton(TGuiForm& form, const std::string& caption, float left, float top,
                       float width, float height, std::function<void()> onClick);
TGuiLabel* MakeLabel(TGuiForm& form, const std::string& caption, float left, float top,
                     float width = 100.0f, float height = 25.0f);

}  // namespace velmora
