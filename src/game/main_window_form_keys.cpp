// The keyboard in the in-view forms: Tab and the arrows move the focus over the visible
// buttons, Enter presses the focused one, Escape leaves a dialog. The mouse and the keyboard
// share the focus: whichever moved it last shows.
#include <vector>

#include "input/key_codes.h"
#include "game/main_window.h"

namespace velmora {

namespace {

std::vector<TGuiButton*> VisibleButtons(TGuiForm& form) {
  std::vector<TGuiButton*> buttons;
  for (int i = 0; i < form.Count(); ++i) {
    TSceneNode* child = form.Children(i);
    if (child->Visible && child->Kind() == TNodeKind::GuiButton) buttons.push_back(static_cast<TGuiButton*>(child));
  }
  return buttons;
}

// The position of the focused button, or -1.
int FocusedIndex(const std::vector<TGuiButton*>& buttons) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i]->Focused) return static_cast<int>(i);
  }
  return -1;
}

void MoveFocus(std::vector<TGuiButton*>& buttons, int step) {
  if (buttons.empty()) return;
  const int count = static_cast<int>(buttons.size());
  const int from = FocusedIndex(buttons);
  // From nowhere, forward lands on the first button and backward on the last.
  const int to = from < 0 ? (step > 0 ? 0 : count - 1) : ((from + step) % count + count) % count;
  for (TGuiButton* button : buttons) {
    // A pressed button is one whose action still runs; it keeps its look.
    if (!button->Pressed) button->Focused = false;
  }
  buttons[static_cast<size_t>(to)]->Focused = true;
}

}  // namespace

bool TfrmMain::FormNavigationKey(uint16_t Key) {
  TGuiForm* form = ActiveFormNode();
  if (!form || !form->Visible) return false;
  const bool options = form == GLfrmOptions;
  std::vector<TGuiButton*> buttons = VisibleButtons(*form);
  const int focused = FocusedIndex(buttons);
  TGuiButton* const focusedButton = focused >= 0 ? buttons[static_cast<size_t>(focused)] : nullptr;
  // The car selection opens while the player may be driving with the arrows and braking with
  // Enter: there only Tab takes the keyboard into the form.
  if (form == GLfrmSelectCar && !focusedButton && Key != VK_TAB) return false;
  switch (Key) {
    case VK_TAB:
    case VK_DOWN:
    case VK_UP:
      if (options) CommitTypedName();
      MoveFocus(buttons, Key == VK_UP ? -1 : +1);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (options && focusedButton && focusedButton != GLbtnOptAccept) {
        ChangeOption(focusedButton, Key == VK_LEFT ? -1 : +1);
      } else {
        MoveFocus(buttons, Key == VK_LEFT ? -1 : +1);
      }
      return true;
    case VK_RETURN:
      if (!focusedButton) {
        // The join form's Enter joins whatever is focused; elsewhere it first finds a button.
        if (form == GLfrmJoinNetGame) return false;
        MoveFocus(buttons, +1);
        return true;
      }
      // The same as a click: a button whose action is still running does not act again.
      if (!focusedButton->Pressed) {
        focusedButton->Pressed = true;
        if (focusedButton->OnButtonClick) focusedButton->OnButtonClick();
      }
      return true;
    case VK_ESCAPE:
      if (FControlOptions && form == FControlOptions->ControlsForm()) {
        if (!FControlOptions->CancelCapture() && FControlOptions->OnBack) FControlOptions->OnBack();
        return true;
      }
      if (options) {
        ShowOptionsForm(false);
        ShowMainMenuForm(true);
        UpdateMenuButtons();
        return true;
      }
      if (form == GLfrmAbout) {
        GLbtnOkButtonClick();
        return true;
      }
      if (FHelp && form == FHelp->Form()) {
        ShowHelpForm(false);
        return true;
      }
      return false;
    case VK_BACK:
    case VK_DELETE:
      if (options && FTypingName) {
        OptionsKeyPress('\b');
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace velmora
