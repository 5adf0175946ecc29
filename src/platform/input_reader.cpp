#include "platform/input_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

constexpr double kAxisFull = 32767.0;
// How far a stick must go before it counts as used or as a menu step (share of its travel):
// a resting stick's drift must not take the driving over from another pad.
constexpr double kStickUsed = 0.5;

struct THalfAxis {
  std::string Axis;
  int Sign = 0;  // -1, +1, or 0 for a whole axis or a trigger
};

THalfAxis SplitSign(const std::string& name) {
  if (!name.empty() && (name.front() == '-' || name.front() == '+')) {
    return {name.substr(1), name.front() == '-' ? -1 : +1};
  }
  return {name, 0};
}

bool IsTrigger(SDL_GameControllerAxis axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}


}  // namespace

struct TInputReader::TDevice {
  SDL_GameController* Controller = nullptr;  // a pad SDL knows, else null
  SDL_Joystick* Joystick = nullptr;          // the pad's own or a plain joystick's
  SDL_JoystickID Instance = -1;
  std::string Name;
  // Which stick directions are past kStickUsed, so a menu step is taken once per push.
  int StickSide[SDL_CONTROLLER_AXIS_MAX] = {};

  ~TDevice() {
    if (Controller) {
      SDL_GameControllerClose(Controller);
    } else if (Joystick) {
      SDL_JoystickClose(Joystick);
    }
  }

  // −1..1 of a stick, 0..1 of a trigger, by SDL's controller axis.
  double Axis(SDL_GameControllerAxis axis) const {
    if (Controller) return SDL_GameControllerGetAxis(Controller, axis) / kAxisFull;
    const int index = axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : axis == SDL_CONTROLLER_AXIS_LEFTY ? 1 : -1;
    if (index < 0 || SDL_JoystickNumAxes(Joystick) <= index) return 0.0;
    return std::max(SDL_JoystickGetAxis(Joystick, index) / kAxisFull, -1.0);
  }

  bool Button(SDL_GameControllerButton button) const {
    if (Controller) return SDL_GameControllerGetButton(Controller, button) != 0;
    const int index = button == SDL_CONTROLLER_BUTTON_A ? 0 : button == SDL_CONTROLLER_BUTTON_B ? 1 : -1;
    return index >= 0 && index < SDL_JoystickNumButtons(Joystick) && SDL_JoystickGetButton(Joystick, index) != 0;
  }
};

TInputReader::TSubsystem::TSubsystem() { Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

TInputReader::TSubsystem::~TSubsystem() {
  // SDL counts the starts of a subsystem, so one that failed must not be given back.
  if (Started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TInputReader::TInputReader() {
  // Without the subsystem the keyboard still drives. Controllers present at the start also
  // arrive as device events; OpenDevice takes each once.
  if (!FSubsystem.Started) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenDevice(i);
}

TInputReader::~TInputReader() = default;

void TInputReader::OpenDevice(int deviceIndex) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0) return;
  for (const auto& device : FDevices) {
    if (device->Instance == instance) return;
  }
  auto device = std::make_unique<TDevice>();
  if (SDL_IsGameController(deviceIndex)) {
    device->Controller = SDL_GameControllerOpen(deviceIndex);
    if (device->Controller) device->Joystick = SDL_GameControllerGetJoystick(device->Controller);
  }
  if (!device->Joystick) device->Joystick = SDL_JoystickOpen(deviceIndex);
  if (!device->Joystick) return;
  device->Instance = instance;
  const char* name = device->Controller ? SDL_GameControllerName(device->Controller) : SDL_JoystickName(device->Joystick);
  device->Name = name ? name : "controller";
  // The first controller drives until another is used.
  if (FDriving < 0) FDriving = instance;
  FDevices.push_back(std::move(device));
}

TInputReader::TDevice* TInputReader::Driving() const {
  for (const auto& device : FDevices) {
    if (device->Instance == FDriving) return device.get();
  }
  return nullptr;
}

TInputNotice TInputReader::HandleEvent(const SDL_Event& event) {
  TInputNotice notice;
  if (!FSubsystem.Started) return notice;
  switch (event.type) {
    case SDL_JOYDEVICEADDED: {
      const size_t before = FDevices.size();
      OpenDevice(event.jdevice.which);
      if (FDevices.size() > before) notice = {TInputNotice::TKind::Connected, FDevices.back()->Name};
      break;
    }
    case SDL_JOYDEVICEREMOVED: {
      const SDL_JoystickID gone = event.jdevice.which;
      const auto it = std::find_if(FDevices.begin(), FDevices.end(),
                                   [gone](const auto& device) { return device->Instance == gone; });
      if (it == FDevices.end()) break;
      notice = {TInputNotice::TKind::Disconnected, (*it)->Name};
      FDevices.erase(it);
      // Another pad still there takes over; with none the car coasts.
      if (FDriving == gone) FDriving = FDevices.empty() ? -1 : FDevices.front()->Instance;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      FDriving = event.cbutton.which;
      if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
        notice = {TInputNotice::TKind::PadPressed, name};
      }
      break;
    case SDL_JOYBUTTONDOWN: {
      // A plain joystick's two buttons; a pad SDL knows reports its own button event as well.
      if (SDL_GameControllerFromInstanceID(event.jbutton.which)) break;
      FDriving = event.jbutton.which;
      if (event.jbutton.button <= 1) notice = {TInputNotice::TKind::PadPressed, event.jbutton.button == 0 ? "a" : "b"};
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = static_cast<SDL_GameControllerAxis>(event.caxis.axis);
      const double position = event.caxis.value / kAxisFull;
      const int side = position <= -kStickUsed ? -1 : position >= kStickUsed ? 1 : 0;
      for (const auto& device : FDevices) {
        if (device->Instance != event.caxis.which || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) continue;
        if (side != 0) FDriving = device->Instance;
        const int was = std::exchange(device->StickSide[axis], side);
        const char* const name = SDL_GameControllerGetStringForAxis(axis);
        if (side != 0 && side != was && name) {
          const std::string half = IsTrigger(axis) ? name : std::string(side < 0 ? "-" : "+") + name;
          notice = {TInputNotice::TKind::PadPushed, half};
        }
      }
      break;
    }
    default:
      break;
  }
  return notice;
}

double TInputReader::PadAmount(const std::string& input, const TPadResponse& response) const {
  const TDevice* const pad = Driving();
  if (!pad) return 0.0;
  const THalfAxis half = SplitSign(input);
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(half.Axis.c_str());
  if (axis != SDL_CONTROLLER_AXIS_INVALID) {
    const double position = pad->Axis(axis);
    if (IsTrigger(axis)) return TriggerAmount(position, response.TriggerDeadZone);
    const double along = half.Sign == 0 ? position : half.Sign * position;
    return StickAmount(along, response.StickDeadZone, response.SteeringCurve);
  }
  if (half.Sign != 0) return 0.0;
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(input.c_str());
  return button != SDL_CONTROLLER_BUTTON_INVALID && pad->Button(button) ? 1.0 : 0.0;
}

TDriveInput TInputReader::Read(bool focused, const TControlBindings& bindings, const TPadResponse& response,
                               const std::vector<std::string>& heldKeys) const {
  TDriveInput input;
  if (!focused) return input;
  const auto amount = [&](TControlAction action) {
    double most = IsDown(action, bindings, heldKeys) ? 1.0 : 0.0;
    for (const std::string& padInput : bindings.Inputs(TControlDevice::Pad, action)) {
      most = std::max(most, PadAmount(padInput, response));
    }
    return most;
  };
  input.Accelerate = amount(TControlAction::Accelerate);
  input.Brake = amount(TControlAction::Brake);
  input.SteerLeft = amount(TControlAction::SteerLeft);
  input.SteerRight = amount(TControlAction::SteerRight);
  return input;
}

bool TInputReader::IsDown(TControlAction action, const TControlBindings& bindings,
                          const std::vector<std::string>& heldKeys) const {
  const Uint8* const keys = SDL_GetKeyboardState(nullptr);
  for (const std::string& name : bindings.Inputs(TControlDevice::Keyboard, action)) {
    const SDL_Scancode scancode = ScancodeOf(name);
    if (scancode != SDL_SCANCODE_UNKNOWN && keys[scancode]) return true;
    const SDL_Keycode key = KeyOf(name);
    for (const std::string& held : heldKeys) {
      if (KeyOf(held) == key) return true;
    }
  }
  if (const TDevice* const pad = Driving()) {
    for (const std::string& input : bindings.Inputs(TControlDevice::Pad, action)) {
      const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(input.c_str());
      if (button != SDL_CONTROLLER_BUTTON_INVALID && pad->Button(button)) return true;
    }
  }
  return false;
}

void TInputReader::Rumble(double strength, uint32_t durationMs) const {
  const TDevice* const pad = Driving();
  if (!pad) return;
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0, 1.0) * 0xFFFF);
  // A pad without rumble says so by failing; that is fine.
  if (pad->Controller) {
    SDL_GameControllerRumble(pad->Controller, level, level, durationMs);
  } else {
    SDL_JoystickRumble(pad->Joystick, level, level, durationMs);
  }
}

SDL_Keycode TInputReader::KeyOf(const std::string& name) const {
  const auto found = FKeyCodes.find(name);
  if (found != FKeyCodes.end()) return found->second;
  return FKeyCodes.emplace(name, SDL_GetKeyFromName(name.c_str())).first->second;
}

SDL_Scancode TInputReader::ScancodeOf(const std::string& name) const {
  const auto found = FScancodes.find(name);
  if (found != FScancodes.end()) return found->second;
  // Keys go by what they type, so a letter is where the player's layout has it. (A layout
  // switched while the game runs is seen at the next start.)
  return FScancodes.emplace(name, SDL_GetScancodeFromKey(KeyOf(name))).first->second;
}

bool TInputReader::IsKnownKeyName(const std::string& name) { return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN; }

bool TInputReader::IsKnownPadInputName(const std::string& name) {
  const THalfAxis half = SplitSign(name);
  // SDL's own lookup skips a sign too, so it would read "--leftx" as the axis.
  if (!half.Axis.empty() && (half.Axis.front() == '-' || half.Axis.front() == '+')) return false;
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(half.Axis.c_str());
  if (axis != SDL_CONTROLLER_AXIS_INVALID) return half.Sign == 0 || !IsTrigger(axis);
  return half.Sign == 0 && SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

}  // namespace velmora
