#pragma once
#include <functional>
#include <glm/vec4.hpp>
#include <string>

#include "scene/scene_node.h"

namespace velmora {

// The in-view menus: forms with buttons and labels, drawn over the 3D view with the "Gui"
// frame skin. Every Left/Top is in pixels of the view (not relative to the form), so a
// form's children move with it only when the layout moves them.
class TGuiComponent : public TSceneNode {
 public:
  float Left = 0.0f;
  float Top = 0.0f;
  float Width = 100.0f;
  float Height = 25.0f;
  std::string Caption;
  glm::vec4 DefaultColor{0, 0, 1, 1};

  bool Contains(float x, float y) const {
    return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
  }

 protected:
  explicit TGuiComponent(TNodeKind kind) : TSceneNode(kind) {}
};

class TGuiForm : public TGuiComponent {
 public:
  TGuiForm() : TGuiComponent(TNodeKind::GuiForm) {}
  glm::vec4 TitleColor{1, 1, 1, 1};
  float Alpha = 0.5f;  // the skin's opacity
  float TitleHeight = 22.0f;  // pixels of the caption bar

  // Hands a mouse press at view pixel (x, y) to the visible control under it; returns true
  // when a control took it.
  bool MouseDown(float x, float y);
  // Mouse moves only change which button shows as focused.
  void MouseMove(float x, float y);
};

class TGuiButton : public TGuiComponent {
 public:
  TGuiButton() : TGuiComponent(TNodeKind::GuiButton) { DefaultColor = {0.529f, 0.808f, 0.922f, 1}; }
  glm::vec4 FocusedColor{1, 1, 1, 1};
  bool Pressed = false;
  bool Focused = false;
  std::function<void()> OnButtonClick;

  // Clears the pressed and focused states, so the next press acts again.
  void Release() {
    Pressed = false;
    Focused = false;
  }
};

class TGuiLabel : public TGuiComponent {
 public:
  TGuiLabel() : TGuiComponent(TNodeKind::GuiLabel) { DefaultColor = {0.529f, 0.808f, 0.922f, 1}; }
  // Drawn as a text field: a dark box of the label's size with the caption inside it, its end
  // kept in view when it is longer than the box.
  bool Field = false;
  bool Caret = false;  // a field that takes the typing shows a caret after its text
  bool Selected = false;  // a field's whole text is selected: typing replaces it
};

// A new control (form, button or label) of `parent`, with its caption and its place in pixels
// of the view.
template <typename Control>
Control* AddGuiControl(TSceneNode& parent, const std::string& caption, float left, float top, float width,
                       float height) {
  Control* control = parent.AddNewChild<Control>();
  control->Caption = caption;
  control->Left = left;
  control->Top = top;
  control->Width = width;
  control->Height = height;
  return control;
}

}  // namespace velmora
