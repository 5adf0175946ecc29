/*
 * Holds the player's controls in memory and keeps the settings in step with them. Load fills the
 * copy from the settings; each later change replaces the copy first and then writes it out whole.
 * The texts for the screen come from the same copy, so a new binding shows at once.
 */
#include "game/player_controls.h"

#include <utility>
#include <vector>

namespace velmora {

// The name checks are used only here, so they must be set before this call.
void TPlayerControls::Load(int32_t controlSet) {
  const auto anyName = [](const std::string&) { return true; };
  std::vector<std::string> unknown;
  FBindings = ReadControlBindings(controlSet, IsKnownKey ? IsKnownKey : anyName,
                                  IsKnownPadInput ? IsKnownPadInput : anyName, &unknown);
  FResponse = ReadPadResponse();
  // Cleared before the early return, so that a load without unknown names drops the previous
  // message.
  FLoadProblem.clear();
  if (unknown.empty()) return;
  FLoadProblem = "Unknown control in settings.ini: " + unknown.front();
  // The first name is spelled out and the others counted: three unknown names end in "(and 2
  // more)".
  if (unknown.size() > 1) FLoadProblem += " (and " + std::to_string(unknown.size() - 1) + " more)";
}

void TPlayerControls::ApplyControlSet(int32_t controlSet) {
  const TControlBindings defaults = TControlBindings::Defaults(controlSet);
  for (const TControlDevice device : {TControlDevice::Keyboard, TControlDevice::Pad}) {
    for (const TControlAction pedal : {TControlAction::Accelerate, TControlAction::Brake}) {
      FBindings.Bind(device, pedal, defaults.Inputs(device, pedal));
    }
  }
  // Written once, after both pedals of both devices are set, so no half-changed set is stored.
  WriteControlBindings(FBindings);
}

void TPlayerControls::Rebind(const TControlBindings& bindings) {
  FBindings = bindings;
  WriteControlBindings(FBindings);
}

void TPlayerControls::SetResponse(const TPadResponse& response) {
  FResponse = response;
  WritePadResponse(FResponse);
}

std::string TPlayerControls::BindingName(TControlAction action) const {
  const TControlDevice other =
      FLastDevice == TControlDevice::Pad ? TControlDevice::Keyboard : TControlDevice::Pad;
  // The device used last is asked first, and the first binding found wins. A key's name is shown
  // as stored, a pad input's goes through the table below.
  for (const TControlDevice device : {FLastDevice, other}) {
    const std::string input = FBindings.FirstInput(device, action);
    if (!input.empty()) return device == TControlDevice::Pad ? PadInputDisplayName(input) : input;
  }
  return {};
}

std::string TPlayerControls::Hint(TControlAction action, const std::string& what) const {
  const std::string name = BindingName(action);
  return name.empty() ? what : name + ": " + what;
}

std::string PadInputDisplayName(const std::string& input) {
  // The sign belongs to an axis name, and on the y axes minus is up. Names must match exactly.
  static const std::pair<const char*, const char*> kNames[] = {
      {"a", "A"},
      {"b", "B"},
      {"x", "X"},
      {"y", "Y"},
      {"back", "Back"},
      {"guide", "Guide"},
      {"start", "Start"},
      {"leftstick", "Left stick press"},
      {"rightstick", "Right stick press"},
      {"leftshoulder", "Left shoulder"},
      {"rightshoulder", "Right shoulder"},
      {"dpup", "D-pad up"},
      {"dpdown", "D-pad down"},
      {"dpleft", "D-pad left"},
      {"dpright", "D-pad right"},
      {"lefttrigger", "Left trigger"},
      {"righttrigger", "Right trigger"},
      {"-leftx", "Left stick left"},
      {"+leftx", "Left stick right"},
      {"-lefty", "Left stick up"},
      {"+lefty", "Left stick down"},
      {"-rightx", "Right stick left"},
      {"+rightx", "Right stick right"},
      {"-righty", "Right stick up"},
      {"+righty", "Right stick down"},
  };
  for (const auto& [name, shown] : kNames) {
    if (input == name) return shown;
  }
  // A name without an entry is shown as it is, not hidden.
  return input;
}

}  // namespace velmora
