#include "scene/gui.h"

namespace velmora {

bool TGuiForm::MouseDown(float x, float y) {
  for (int i = 0; i < Count(); ++i) {
    TSceneNode* child = Children(i);
    if (!child->Visible || child->Kind() != TNodeKind::GuiButton) continue;
    auto* button = static_cast<TGuiButton*>(child);
    if (!button->Contains(x, y)) continue;
    // A pressed button stays pressed until the program releases it; until then it does not
    // act again.
    if (button->Pressed) return true;
    button->Pressed = true;
    button->Focused = true;
    if (button->OnButtonClick) button->OnButtonClick();
    return true;
  }
  return false;
}

void TGuiForm::MouseMove(float x, float y) {
  for (int i = 0; i < Count(); ++i) {
    TSceneNode* child = Children(i);
    if (child->Kind() != TNodeKind::GuiButton) continue;
    auto* button = static_cast<TGuiButton*>(child);
    if (!button->Pressed) button->Focused = child->Visible && button->Contains(x, y);
  }
}

}  // namespace velmora
