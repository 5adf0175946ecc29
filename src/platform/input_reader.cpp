/*
 * Merges the held keys and the first joystick into one TInputStates per Read call. Device events
 * passed to HandleEvent decide which joystick is open; Read only polls, filling the states from
 * the keyboard before ReadJoystick adds to them. OpenJoystickZero sets the shared device handles
 * and FInstance, and Close clears them.
 */
#include "platform/input_reader.h"

namespace velmora {

namespace {

// The product is at most 32768 * 1000 in size, which fits an int. Raw 1671 gives 50 and stays
// inside the dead zone, while 1672 gives 51 and counts.
int ScaledAxis(Sint16 raw) { return raw * TInputReader::kAxisRange / 32768; }
bool Negative(Sint16 raw) { return ScaledAxis(raw) < -TInputReader::kDeadZone; }
bool Positive(Sint16 raw) { return ScaledAxis(raw) > TInputReader::kDeadZone; }

bool AnyKey(const Uint8* keys, SDL_Scancode a, SDL_Scancode b, SDL_Scancode c = SDL_SCANCODE_UNKNOWN) {
  return keys[a] || keys[b] || (c != SDL_SCANCODE_UNKNOWN && keys[c]);
}

}  // namespace

TInputReader::TSubsystem::TSubsystem() { Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

TInputReader::TSubsystem::~TSubsystem() {
  // SDL counts the starts of a subsystem, so one that failed must not be given back.
  if (Started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TInputReader::TInputReader() {
  // Without the subsystem the keyboard still drives.
  if (FSubsystem.Started) OpenJoystickZero();
}

TInputReader::~TInputReader() { Close(); }

void TInputReader::OpenJoystickZero() {
  // SDL announces a pad both as a joystick and as a controller; the second event finds FJoystick
  // set and changes nothing, as does a further device arriving.
  if (FJoystick || SDL_NumJoysticks() < 1) return;
  if (SDL_IsGameController(0)) {
    FController.reset(SDL_GameControllerOpen(0));
    if (FController) FJoystick = SDL_GameControllerGetJoystick(FController.get());
  }
  // Also reached when SDL knows the pad but could not open it as one.
  if (!FJoystick) {
    FPlainJoystick.reset(SDL_JoystickOpen(0));
    FJoystick = FPlainJoystick.get();
  }
  FInstance = FJoystick ? SDL_JoystickInstanceID(FJoystick) : -1;
}

void TInputReader::Close() {
  // Cleared first, since closing the pad also closes the joystick this points to.
  FJoystick = nullptr;
  FInstance = -1;
  FController.reset();
  FPlainJoystick.reset();
}

void TInputReader::HandleEvent(const SDL_Event& event) {
  if (!FSubsystem.Started) return;
  switch (event.type) {
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
      OpenJoystickZero();
      break;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Both carry the instance id of the joystick that left. Whichever is now the first
      // joystick takes its place.
      const SDL_JoystickID gone =
          event.type == SDL_JOYDEVICEREMOVED ? event.jdevice.which : event.cdevice.which;
      // A pad that leaves raises both events; after the first, FInstance is -1 or the next
      // joystick's id, so the second does not match.
      if (gone == FInstance) {
        Close();
        OpenJoystickZero();
      }
      break;
    }
    default:
      break;
  }
}

void TInputReader::ReadJoystick(TInputStates& states) const {
  if (FController) {
    SDL_GameController* const pad = FController.get();
    const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    const auto button = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    // SDL's Y axis grows downwards, so a negative Y is up.
    states.Up |= Negative(y) || button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    states.Down |= Positive(y) || button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    states.Left |= Negative(x) || button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    states.Right |= Positive(x) || button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    states.Button1 |= button(SDL_CONTROLLER_BUTTON_A);
    states.Button2 |= button(SDL_CONTROLLER_BUTTON_B);
  } else if (FJoystick) {
    const Sint16 x = SDL_JoystickNumAxes(FJoystick) > 0 ? SDL_JoystickGetAxis(FJoystick, 0) : 0;
    const Sint16 y = SDL_JoystickNumAxes(FJoystick) > 1 ? SDL_JoystickGetAxis(FJoystick, 1) : 0;
    states.Up |= Negative(y);
    states.Down |= Positive(y);
    states.Left |= Negative(x);
    states.Right |= Positive(x);
    states.Button1 |= SDL_JoystickGetButton(FJoystick, 0) != 0;
    states.Button2 |= SDL_JoystickGetButton(FJoystick, 1) != 0;
  }
}

TInputStates TInputReader::Read(bool focused) const {
  TInputStates states;
  if (!focused) return states;
  const Uint8* const keys = SDL_GetKeyboardState(nullptr);
  // The letter keys go by what they type, so Z and X are where the player's layout has them.
  const SDL_Scancode z = SDL_GetScancodeFromKey(SDLK_z);
  const SDL_Scancode x = SDL_GetScancodeFromKey(SDLK_x);
  states.Up = AnyKey(keys, SDL_SCANCODE_UP, SDL_SCANCODE_KP_8);
  states.Down = AnyKey(keys, SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2);
  states.Left = AnyKey(keys, SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4);
  states.Right = AnyKey(keys, SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6);
  states.Button1 = AnyKey(keys, SDL_SCANCODE_SPACE, z);
  states.Button2 = AnyKey(keys, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, x);
  // Must follow the assignments above, which would wipe out what the joystick adds.
  ReadJoystick(states);
  return states;
}

}  // namespace velmora
