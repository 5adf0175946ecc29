#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/control_bindings.h"

namespace velmora {

class TGuiButton;
class TGuiForm;
class TGuiLabel;
class TSceneNode;

// One row of the help: the keys and what they do.
struct THelpLine {
  std::string Keys;
  std::string Does;
};

// Every key of a race and what it does, as the player has bound them: the keyboard's inputs of
// each action (the first of several; "none" for an action left without a key). The view keys
// and F1 cannot be bound and are listed as they are.
std::vector<THelpLine> RaceKeyHelp(const TControlBindings& ABindings);
// The keys while a replay plays, on one line for the foot of the view.
std::string ReplayKeyHelpLine();

// The car selection's line while it waits: "Sedan chosen for you in 4 s", the seconds rounded
// up, so it never reads 0 while the form is still open.
std::string SelectCarCountdownText(const std::string& ABody, uint32_t AMsLeft);

// The Help form: F1 anywhere, or Help in the main menu. It lists the keys in two columns and
// has one button back to where the player came from.
class THelpForm {
 public:
  // Builds the form, hidden, under AParent; ABack runs on its button.
  THelpForm(TSceneNode& AParent, std::function<void()> ABack);

  void Fill(const std::vector<THelpLine>& ALines);
  TGuiForm* Form() const { return FForm; }
  TGuiButton* BackButton() const { return FBack; }
  // Opened from the main menu, which closing it brings back.
  bool OpenedOverMenu = false;

 private:
  TGuiForm* FForm = nullptr;
  TGuiLabel* FKeys = nullptr;
  TGuiLabel* FDoes = nullptr;
  TGuiButton* FBack = nullptr;
};

}  // namespace velmora
