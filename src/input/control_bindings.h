#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What a player can bind a key or a pad input to.
enum class TControlAction : uint8_t {
  Accelerate,
  Brake,
  SteerLeft,
  SteerRight,
  Camera,
  Map,
  Standings,
  Chat,
  Restart,
  Pause,
  Menu,
  FullScreen,
};
inline constexpr size_t kControlActionCount = 12;

enum class TControlDevice : uint8_t { Keyboard, Pad };

// The action's key in the settings file ("accelerate", "left", ...) and its row label in the
// Controls form ("Accelerate", "Steer left", ...).
const char* ControlActionKey(TControlAction action);
const char* ControlActionLabel(TControlAction action);
// The action whose settings key this is.
std::optional<TControlAction> ControlActionOfKey(const std::string& key);

// Which device inputs drive which action. Inputs are held by their SDL names: key names as
// SDL_GetKeyName gives them ("Up", "W", "Keypad 8") and pad names as SDL's game controller
// mappings spell them ("a", "dpup", "righttrigger", and a stick's half as "-leftx"/"+leftx").
// An action may hold several inputs of a device; any of them drives it.
//
// Kept in settings.ini as one line per action, in section [keys] and [pad], inputs separated
// by ", " (no SDL name holds that pair, so the comma key itself still fits: "Left, ,").
class TControlBindings {
 public:
  // Tells the names the device knows from the ones it does not; the platform asks SDL.
  using TNameCheck = std::function<bool(const std::string& name)>;

  // The bindings a fresh install has. `controlSet` keeps the settings' control_set_nr meaning
  // for the pedals: 0 the arrows (and d-pad), 1 two buttons (Z/Space and X/Return, the pad's
  // south and east buttons); any other set leaves the pedals unbound. Steering, triggers and
  // the other actions are the same for every set.
  static TControlBindings Defaults(int32_t controlSet);

  const std::vector<std::string>& Inputs(TControlDevice device, TControlAction action) const;
  // Replaces the action's inputs on the device; unknown names are the caller's to refuse.
  void Bind(TControlDevice device, TControlAction action, std::vector<std::string> inputs);

  // Reads one settings line into the action. "none" (or nothing) unbinds it; names the device
  // does not know are dropped, and false is returned when any was, so the caller can tell the
  // player.
  bool ParseLine(TControlDevice device, TControlAction action, const std::string& value,
                 const TNameCheck& isKnown);
  // The settings line of the action: its inputs joined by ", ", or "none". (An empty line would
  // read as missing and bring the default back.)
  std::string FormatLine(TControlDevice device, TControlAction action) const;

  // The actions that share an input with another action on the same device, for the Controls
  // form to mark. Names compare case-insensitively, as SDL reads them.
  std::vector<TControlAction> Conflicts(TControlDevice device) const;

  // The action an input is bound to on the device, the first in action order when several are.
  std::optional<TControlAction> ActionOf(TControlDevice device, const std::string& input) const;

  // The first input the action has on the device, as a hint shows it ("F9", "start"), or ""
  // when it has none.
  std::string FirstInput(TControlDevice device, TControlAction action) const;

 private:
  std::array<std::array<std::vector<std::string>, kControlActionCount>, 2> FInputs;
};

// The settings sections, "keys" and "pad".
const char* ControlSection(TControlDevice device);

// The bindings as the settings file holds them: every line missing or empty gets the default
// of `controlSet` written first (the settings file's usual way), then every line is parsed.
// Names the device does not know are left out; `unknownNames` gets them as "section key=name".
TControlBindings ReadControlBindings(int32_t controlSet, const TControlBindings::TNameCheck& isKnownKey,
                                     const TControlBindings::TNameCheck& isKnownPadInput,
                                     std::vector<std::string>* unknownNames = nullptr);
// Writes every line; false when the file took none or only some of them.
bool WriteControlBindings(const TControlBindings& bindings);

}  // namespace velmora
