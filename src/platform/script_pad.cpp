/*
 * Turns the words of a script's pad line into calls on an SDL virtual joystick. Parse checks a
 * whole command before anything acts on it, and IsValid and Run share it, so a line the one
 * accepts is a line the other can read. The open joystick handle decides what Run does next: axis
 * and button need it, and a second attach leaves it alone. Detach serves the detach command, a
 * failed open and the destructor.
 */
#include "platform/script_pad.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace velmora {

namespace {

struct TPadCommand {
  std::string Verb;
  std::string Name;
  double Value = 0.0;
};

bool Parse(const std::string& command, TPadCommand& parsed) {
  std::istringstream in(command);
  // Keeps the decimal separator a point whatever the global locale is.
  in.imbue(std::locale::classic());
  if (!(in >> parsed.Verb)) return false;
  std::string extra;
  if (parsed.Verb == "attach" || parsed.Verb == "detach") return !(in >> extra);
  if (parsed.Verb != "axis" && parsed.Verb != "button") return false;
  // Reading one more word rejects trailing text: "0.5x" yields 0.5, then "x" fails the command.
  if (!(in >> parsed.Name >> parsed.Value) || (in >> extra) || !std::isfinite(parsed.Value)) return false;
  if (parsed.Verb == "axis") {
    return SDL_GameControllerGetAxisFromString(parsed.Name.c_str()) != SDL_CONTROLLER_AXIS_INVALID &&
           parsed.Value >= -1.0 && parsed.Value <= 1.0;
  }
  return SDL_GameControllerGetButtonFromString(parsed.Name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID &&
         (parsed.Value == 0.0 || parsed.Value == 1.0);
}

bool IsTrigger(SDL_GameControllerAxis axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// The raw joystick value SDL's controller mapping reads back as `value`: a trigger's 0..1 is
// the whole of its axis, a stick's −1..1 its two halves.
Sint16 RawAxis(SDL_GameControllerAxis axis, double value) {
  // A trigger at 0 gives -32768 and at 1 gives 32767; a stick at -1 gives -32767, so its centre
  // stays exactly 0.
  const double raw = IsTrigger(axis) ? -32768.0 + std::clamp(value, 0.0, 1.0) * 65535.0 : value * 32767.0;
  return static_cast<Sint16>(std::lround(std::clamp(raw, -32768.0, 32767.0)));
}

}  // namespace

TScriptPad::~TScriptPad() { Detach(); }

bool TScriptPad::IsValid(const std::string& command) {
  TPadCommand parsed;
  return Parse(command, parsed);
}

void TScriptPad::Detach() {
  // Read before the close below, which ends the use of the handle.
  const SDL_JoystickID instance = FJoystick ? SDL_JoystickInstanceID(FJoystick) : -1;
  if (FJoystick) SDL_JoystickClose(FJoystick);
  FJoystick = nullptr;
  // Device indices move as other devices come and go; ours is the one with its instance.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // Without a handle, as after a failed open, there is no instance to match, so the stored index
    // is used, and only if that device is virtual.
    if ((instance >= 0 && SDL_JoystickGetDeviceInstanceID(i) == instance) ||
        (instance < 0 && i == FDeviceIndex && SDL_JoystickIsVirtual(i))) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  FDeviceIndex = -1;
}

bool TScriptPad::Run(const std::string& command, std::string& error) {
  TPadCommand parsed;
  if (!Parse(command, parsed)) {
    error = "cannot read \"pad " + command + "\"";
    return false;
  }
  if (parsed.Verb == "attach") {
    if (FJoystick) return true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    // One bit for each axis: six axes give 0x3F.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.name = "Velmora script pad";
    FDeviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (FDeviceIndex < 0) {
      error = std::string("cannot attach the script's pad: ") + SDL_GetError();
      return false;
    }
    FJoystick = SDL_JoystickOpen(FDeviceIndex);
    if (!FJoystick) {
      error = std::string("cannot open the script's pad: ") + SDL_GetError();
      Detach();
      return false;
    }
    // Released triggers rest at the bottom of their axis, not in its middle.
    for (const SDL_GameControllerAxis axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) {
      SDL_JoystickSetVirtualAxis(FJoystick, axis, RawAxis(axis, 0.0));
    }
    return true;
  }
  if (parsed.Verb == "detach") {
    Detach();
    return true;
  }
  // Detaching with no pad attached succeeds above; moving an axis or button does not.
  if (!FJoystick) {
    error = "\"pad " + command + "\" with no pad attached";
    return false;
  }
  if (parsed.Verb == "axis") {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(parsed.Name.c_str());
    SDL_JoystickSetVirtualAxis(FJoystick, axis, RawAxis(axis, parsed.Value));
  } else {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(parsed.Name.c_str());
    SDL_JoystickSetVirtualButton(FJoystick, button, parsed.Value != 0.0 ? SDL_PRESSED : SDL_RELEASED);
  }
  return true;
}

}  // namespace velmora
