#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "input/control_bindings.h"
#include "scene/gui.h"

namespace velmora {

class TPlayerControls;

// The controls' part of the options form (steering sensitivity, the trigger dead zone,
// rumble, and a row that opens the Controls form), and the Controls form itself: one row per
// action with its keys and pad inputs, marked when an input is bound twice; a row pressed
// waits for the next key or pad input and binds it on that device; "Defaults" restores the
// control set's bindings and "Back" returns to the options.
class TControlOptions {
 public:
  explicit TControlOptions(TPlayerControls& controls);

  // The rows go at the options form's end, each handed to `wireRow` to get its click; the
  // Controls form goes beside it under `guiParent`.
  void CreateRows(TGuiForm& options, TSceneNode& guiParent, float rowWidth, float rowHeight,
                  const std::function<void(TGuiButton*)>& wireRow);
  void RefreshRows();
  // Steps the row's setting when it is one of these rows; false otherwise.
  bool ChangeRow(const TGuiButton* row, int step);
  // The row that opens the Controls form.
  bool OpensControlsForm(const TGuiButton* row) const { return row && row == FOpenRow; }

  TGuiForm* ControlsForm() const { return FForm; }
  void ShowControlsForm(bool visible);
  bool ControlsFormShown() const { return FForm && FForm->Visible; }

  // Whether a row waits for an input to bind.
  bool Capturing() const { return FCapturing.has_value(); }
  // The input the player pressed for the waiting row, by SDL name; false when none waits.
  bool Capture(TControlDevice device, const std::string& name);
  // Escape: a waiting row stops waiting; otherwise false (the form closes).
  bool CancelCapture();
  // The control set whose bindings "Defaults" restores.
  int ControlSet = 0;

 private:
  void RefreshControlsForm();
  std::string RowCaption(TControlAction action, bool twice) const;

  TPlayerControls& FControls;
  TGuiButton* FOpenRow = nullptr;
  TGuiButton* FSteeringRow = nullptr;
  TGuiButton* FTriggerRow = nullptr;
  TGuiButton* FRumbleRow = nullptr;
  TGuiForm* FForm = nullptr;
  std::array<TGuiButton*, kControlActionCount> FActionRows{};
  TGuiButton* FDefaultsRow = nullptr;
  TGuiButton* FBackRow = nullptr;
  std::optional<TControlAction> FCapturing;

 public:
  // Raised by "Back" (the window returns to the options form).
  std::function<void()> OnBack;
};

}  // namespace velmora
