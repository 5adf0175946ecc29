/*
 * Builds the control rows of the options form and the separate Controls form, and turns presses on
 * them into changes of the player's controls. Bindings and pad response live in TPlayerControls;
 * captions are rebuilt from there after a change made here. FCapturing holds the one action
 * waiting for an input: a press on its row sets it, and Capture, CancelCapture, "Defaults" or
 * showing or hiding the form clears it. CreateRows has to run before the rows can show or change
 * anything.
 */
#include "game/control_options.h"

#include <algorithm>
#include <cmath>

#include "game/form_controls.h"
#include "game/player_controls.h"

namespace velmora {

namespace {

constexpr float kControlsRowWidth = 440.0f;  // pixels: a row names keys and pad inputs
constexpr float kControlsFormWidth = 480.0f;
constexpr float kControlsFormHeight = 440.0f;
constexpr int kTriggerDeadZoneStep = 5;  // % per press
constexpr int kMaxTriggerDeadZone = 30;  // %

// The steering's response curve as the options name it.
struct TSteeringChoice {
  const char* Name;
  double Curve;
};
constexpr TSteeringChoice kSteering[] = {{"gentle", 2.0}, {"normal", 1.0}, {"sharp", 0.5}};

size_t SteeringIndex(double curve) {
  // Starting at "normal" with a strict comparison settles ties there: a curve of 0.75 is 0.25 from
  // both "normal" and "sharp" and reads as "normal".
  size_t nearest = 1;
  for (size_t i = 0; i < std::size(kSteering); ++i) {
    if (std::abs(kSteering[i].Curve - curve) < std::abs(kSteering[nearest].Curve - curve)) nearest = i;
  }
  return nearest;
}

// The second remainder brings a negative step back into range: from 0 by -1 of 3, -1 + 3 gives 2.
// It holds for steps of any size.
int Wrap(int value, int step, int count) { return ((value + step) % count + count) % count; }

std::string JoinedNames(const std::vector<std::string>& inputs, bool pad) {
  std::string text;
  for (const std::string& input : inputs) {
    if (!text.empty()) text += ", ";
    text += pad ? PadInputDisplayName(input) : input;
  }
  return text.empty() ? "-" : text;
}

}  // namespace

TControlOptions::TControlOptions(TPlayerControls& controls) : FControls(controls) {}

void TControlOptions::CreateRows(TGuiForm& options, TSceneNode& guiParent, float rowWidth, float rowHeight,
                                 const std::function<void(TGuiButton*)>& wireRow) {
  const auto row = [&](TGuiButton*& button) {
    // Made without a click of its own; wireRow supplies it.
    button = MakeButton(options, "", kDesignLeft, kDesignTop, rowWidth, rowHeight, {});
    if (wireRow) wireRow(button);
  };
  row(FOpenRow);
  row(FSteeringRow);
  row(FTriggerRow);
  row(FRumbleRow);
  FOpenRow->Caption = "Controls...";

  FForm = MakeForm(guiParent, "Controls", kControlsFormWidth, kControlsFormHeight);
  for (size_t i = 0; i < kControlActionCount; ++i) {
    const auto action = static_cast<TControlAction>(i);
    // The action and index are captured by value because the click runs long after the loop has
    // ended. Pressing another row while one waits simply moves the wait to it.
    FActionRows[i] = MakeButton(*FForm, "", kDesignLeft, kDesignTop, kControlsRowWidth, rowHeight, [this, action, i] {
      FCapturing = action;
      RefreshControlsForm();
      FActionRows[i]->Release();
      FActionRows[i]->Focused = true;
    });
  }
  FDefaultsRow = MakeButton(*FForm, "Defaults", kDesignLeft, kDesignTop, kControlsRowWidth, rowHeight, [this] {
    FCapturing.reset();
    // ControlSet is read at the press, so a set chosen after the form was built is the one
    // restored.
    FControls.Rebind(TControlBindings::Defaults(ControlSet));
    RefreshControlsForm();
    FDefaultsRow->Release();
    FDefaultsRow->Focused = true;
  });
  FBackRow = MakeButton(*FForm, "Back", kDesignLeft, kDesignTop, kControlsRowWidth, rowHeight, [this] {
    FBackRow->Release();
    if (OnBack) OnBack();
  });
}

void TControlOptions::RefreshRows() {
  if (!FOpenRow) return;
  const TPadResponse& response = FControls.Response();
  FSteeringRow->Caption = std::string("Steering: ") + kSteering[SteeringIndex(response.SteeringCurve)].Name;
  FTriggerRow->Caption =
      "Trigger dead zone: " + std::to_string(std::lround(response.TriggerDeadZone * 100)) + " %";
  FRumbleRow->Caption = std::string("Rumble: ") + (response.Rumble ? "on" : "off");
}

bool TControlOptions::ChangeRow(const TGuiButton* row, int step) {
  if (!row || (row != FSteeringRow && row != FTriggerRow && row != FRumbleRow)) return false;
  // Changed on a copy, so the settings that belong to the other rows go back as they were.
  TPadResponse response = FControls.Response();
  if (row == FSteeringRow) {
    const int count = static_cast<int>(std::size(kSteering));
    response.SteeringCurve = kSteering[Wrap(static_cast<int>(SteeringIndex(response.SteeringCurve)), step, count)].Curve;
  } else if (row == FTriggerRow) {
    // 30 / 5 + 1 = 7 levels, 0 to 30 %; a step up from 30 % wraps to 0.
    const int steps = kMaxTriggerDeadZone / kTriggerDeadZoneStep + 1;
    // Rounded to whole percent before the division, or a product just under a multiple of 5 would
    // lose a level. A value between levels counts as the lower one: 12 % is level 2, and a step up
    // gives 15 %.
    const int level = static_cast<int>(std::lround(response.TriggerDeadZone * 100)) / kTriggerDeadZoneStep;
    response.TriggerDeadZone = Wrap(level, step, steps) * kTriggerDeadZoneStep / 100.0;
  } else {
    // With two states, a step either way is the same toggle.
    response.Rumble = !response.Rumble;
  }
  FControls.SetResponse(response);
  RefreshRows();
  return true;
}

void TControlOptions::ShowControlsForm(bool visible) {
  if (!FForm) return;
  // Cleared on showing as well as hiding, so a wait never outlasts the form it was started in.
  FCapturing.reset();
  for (int i = 0; i < FForm->Count(); ++i) {
    if (FForm->Children(i)->Kind() == TNodeKind::GuiButton) static_cast<TGuiButton*>(FForm->Children(i))->Release();
  }
  if (visible) RefreshControlsForm();
  FForm->Visible = visible;
}

bool TControlOptions::Capture(TControlDevice device, const std::string& name) {
  if (!FCapturing) return false;
  TControlBindings bindings = FControls.Bindings();
  bindings.Bind(device, *FCapturing, {name});
  FControls.Rebind(bindings);
  // Cleared before the refresh, or the row would go on showing its prompt instead of the new
  // input.
  FCapturing.reset();
  RefreshControlsForm();
  return true;
}

bool TControlOptions::CancelCapture() {
  if (!FCapturing) return false;
  FCapturing.reset();
  RefreshControlsForm();
  return true;
}

std::string TControlOptions::RowCaption(TControlAction action, bool twice) const {
  const TControlBindings& bindings = FControls.Bindings();
  std::string caption = std::string(ControlActionLabel(action)) + ": ";
  // An empty FCapturing equals no action, so without a wait every row lists its inputs.
  if (FCapturing == action) return caption + "press a key or pad button (Escape: keep)";
  caption += JoinedNames(bindings.Inputs(TControlDevice::Keyboard, action), false) + " | " +
             JoinedNames(bindings.Inputs(TControlDevice::Pad, action), true);
  if (twice) caption += "  (used twice)";
  return caption;
}

void TControlOptions::RefreshControlsForm() {
  if (!FForm) return;
  std::vector<TControlAction> twice = FControls.Bindings().Conflicts(TControlDevice::Keyboard);
  const std::vector<TControlAction> padTwice = FControls.Bindings().Conflicts(TControlDevice::Pad);
  // Keyboard and pad clashes share one list, so a clash on either device marks the row. An action
  // listed for both does no harm, as only its presence is looked up.
  twice.insert(twice.end(), padTwice.begin(), padTwice.end());
  for (size_t i = 0; i < kControlActionCount; ++i) {
    const auto action = static_cast<TControlAction>(i);
    FActionRows[i]->Caption = RowCaption(action, std::find(twice.begin(), twice.end(), action) != twice.end());
  }
}

}  // namespace velmora
