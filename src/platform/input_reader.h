#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/control_bindings.h"
#include "input/drive_input.h"
#include "input/pad_response.h"

namespace velmora {

// What a device event meant to the player.
struct TInputNotice {
  enum class TKind { None, Connected, Disconnected, PadPressed, PadPushed };
  TKind Kind = TKind::None;
  // The controller's name; the button pressed ("a", "dpup", ...); the stick half or trigger
  // pushed past half way ("-leftx", "righttrigger"), by SDL's names.
  std::string Text;
};

// Reads the bound keys and every controller. All controllers are open at once and the one
// used last drives; a pad SDL knows by its own names, any other joystick as one whose axes 0
// and 1 are the left stick and whose buttons 0 and 1 are the south and east buttons.
//
// Controllers may come and go while the game runs; pass every device event to HandleEvent.
// Needs SDL's video running for as long as it lives.
class TInputReader {
 public:
  TInputReader();
  ~TInputReader();
  TInputReader(const TInputReader&) = delete;
  TInputReader& operator=(const TInputReader&) = delete;

  // Takes controllers arriving and leaving and notes which one the player uses; tells what
  // happened for the player to see.
  TInputNotice HandleEvent(const SDL_Event& event);

  // How hard each pedal and the wheel are worked now by the bound keys (those down on the
  // keyboard or named in `heldKeys`) and the driving controller's inputs. Nothing while the
  // window lacks the focus, so keys held for another window never drive the car; nothing from
  // a pad pulled out, so its car coasts.
  TDriveInput Read(bool focused, const TControlBindings& bindings, const TPadResponse& response,
                   const std::vector<std::string>& heldKeys) const;

  // Whether any bound key or pad input of the action is down now (the standings are held).
  bool IsDown(TControlAction action, const TControlBindings& bindings, const std::vector<std::string>& heldKeys) const;

  // Shakes the driving controller, if it can.
  void Rumble(double strength, uint32_t durationMs) const;

  // SDL's names: a key SDL_GetKeyFromName knows; a controller button or axis, an axis with a
  // leading '-' or '+' for one half of it.
  static bool IsKnownKeyName(const std::string& name);
  static bool IsKnownPadInputName(const std::string& name);

 private:
  struct TSubsystem {
    TSubsystem();
    ~TSubsystem();
    TSubsystem(const TSubsystem&) = delete;
    TSubsystem& operator=(const TSubsystem&) = delete;
    bool Started = false;
  };
  struct TDevice;

  void OpenDevice(int deviceIndex);
  TDevice* Driving() const;
  // 0..1 of one pad input on the driving controller.
  double PadAmount(const std::string& input, const TPadResponse& response) const;

  // SDL finds a name by walking its whole table; every frame asks for the same few.
  SDL_Keycode KeyOf(const std::string& name) const;
  SDL_Scancode ScancodeOf(const std::string& name) const;

  TSubsystem FSubsystem;
  mutable std::unordered_map<std::string, SDL_Keycode> FKeyCodes;
  mutable std::unordered_map<std::string, SDL_Scancode> FScancodes;
  std::vector<std::unique_ptr<TDevice>> FDevices;
  SDL_JoystickID FDriving = -1;
};

}  // namespace velmora
