#pragma once
#include <cstdint>
#include <string>

#include "input/control_bindings.h"
#include "input/pad_response.h"

namespace velmora {

// The player's bindings and pad response as the settings hold them, and which device the
// player used last, so that what the screen tells the player names the button in their hand.
class TPlayerControls {
 public:
  // The platform tells SDL's names from unknown ones; unset (headless), every name is taken.
  TControlBindings::TNameCheck IsKnownKey;
  TControlBindings::TNameCheck IsKnownPadInput;

  // Reads the [keys] and [pad] sections, writing the defaults of `controlSet` for lines that
  // are missing.
  void Load(int32_t controlSet);
  // A line for the player naming what the last Load could not read, or "".
  const std::string& LoadProblem() const { return FLoadProblem; }
  // The pedals of both devices go back to the control set's defaults and are stored; the
  // rest stays as the player bound it.
  void ApplyControlSet(int32_t controlSet);
  // Stores new bindings (the Controls form) and takes them at once.
  void Rebind(const TControlBindings& bindings);
  void SetResponse(const TPadResponse& response);

  const TControlBindings& Bindings() const { return FBindings; }
  const TPadResponse& Response() const { return FResponse; }

  void NoteDeviceUsed(TControlDevice device) { FLastDevice = device; }
  TControlDevice LastDevice() const { return FLastDevice; }

  // The action's binding on the device used last, as a player reads it ("F9", "Start",
  // "Right trigger"); falls back to the other device when this one leaves it unbound, and ""
  // when neither has it.
  std::string BindingName(TControlAction action) const;
  // "Start: start the race" after a pad press, "F9: start the race" after a key; just `what`
  // when the action has no binding at all.
  std::string Hint(TControlAction action, const std::string& what) const;

 private:
  TControlBindings FBindings = TControlBindings::Defaults(0);
  TPadResponse FResponse;
  TControlDevice FLastDevice = TControlDevice::Keyboard;
  std::string FLoadProblem;
};

// A pad input's name as a player reads it: "a" → "A", "start" → "Start", "dpup" → "D-pad up",
// "righttrigger" → "Right trigger", "-leftx" → "Left stick left".
std::string PadInputDisplayName(const std::string& input);

}  // namespace velmora
