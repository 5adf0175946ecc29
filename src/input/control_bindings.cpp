/*
 * Keeps, for each device and action, a list of input names, and converts those lists to and from
 * lines of the settings file. ReadControlBindings starts from Defaults, offers each default line
 * to the settings, then parses what it reads back; WriteControlBindings formats every list and
 * stores it. Names are compared without regard to case when looking for conflicts or for the
 * action of an input. The enum values index both the name table and the lists, so their order has
 * to agree.
 */
#include "input/control_bindings.h"

#include <algorithm>
#include <cctype>

#include "common/settings.h"

namespace velmora {

namespace {

// Key is the name in the settings file and must be lower case, since ControlActionOfKey lowers
// only the text it is given.
struct TActionNames {
  const char* Key;
  const char* Label;
};

// In the order of TControlAction.
constexpr TActionNames kActionNames[kControlActionCount] = {
    {"accelerate", "Accelerate"}, {"brake", "Brake"},         {"left", "Steer left"},
    {"right", "Steer right"},     {"camera", "Camera"},       {"map", "Map"},
    {"standings", "Standings"},   {"chat", "Chat"},           {"restart", "Restart"},
    {"pause", "Pause"},           {"menu", "Menu"},           {"fullscreen", "Full screen"},
};

// SplitInputs steps over this by a fixed 2 characters, so a separator of another length needs a
// change there too.
constexpr const char* kSeparator = ", ";
// Stands for an empty list. ParseLine compares it with lowered text, so it must stay lower case.
constexpr const char* kUnbound = "none";

size_t IndexOf(TControlAction action) { return static_cast<size_t>(action); }
size_t IndexOf(TControlDevice device) { return static_cast<size_t>(device); }

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Text of nothing but blanks gives an empty string; a carriage return counts as a blank.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits on ", " only: a lone "," is the comma key's own name, and a name like "Keypad 8"
// holds a space.
std::vector<std::string> SplitInputs(const std::string& value) {
  // "Up, Keypad 8" is cut at position 2, and the search goes on from 4 to give "Keypad 8".
  // "Left,Right" has no space after its comma and stays one name.
  std::vector<std::string> parts;
  size_t start = 0;
  // start may equal the size when the value ends in a separator; substr then gives an empty part,
  // which is dropped. The value ", " yields two such parts, and the check after the loop makes it
  // the comma key.
  while (start <= value.size()) {
    const size_t next = value.find(kSeparator, start);
    const std::string part = Trimmed(value.substr(start, next == std::string::npos ? std::string::npos : next - start));
    if (!part.empty()) parts.push_back(part);
    if (next == std::string::npos) break;
    start = next + 2;
  }
  // "Left, ," leaves the comma key as the trimmed tail; a value of "," alone is the key too.
  if (parts.empty() && Trimmed(value) == ",") parts.push_back(",");
  return parts;
}

}  // namespace

// No range check: the action must be one of the kControlActionCount real ones, here and in
// ControlActionLabel.
const char* ControlActionKey(TControlAction action) { return kActionNames[IndexOf(action)].Key; }
const char* ControlActionLabel(TControlAction action) { return kActionNames[IndexOf(action)].Label; }

// Accepts any case, so "Brake" finds brake; a key not in the table gives nullopt.
std::optional<TControlAction> ControlActionOfKey(const std::string& key) {
  const std::string wanted = Lower(key);
  for (size_t i = 0; i < kControlActionCount; ++i) {
    if (wanted == kActionNames[i].Key) return static_cast<TControlAction>(i);
  }
  return std::nullopt;
}

const char* ControlSection(TControlDevice device) { return device == TControlDevice::Keyboard ? "keys" : "pad"; }

// Only Accelerate and Brake depend on the set, and a set other than 0 or 1 leaves these two
// unbound. The pad gets no Chat or FullScreen, so their lines are written as "none".
TControlBindings TControlBindings::Defaults(int32_t controlSet) {
  using A = TControlAction;
  constexpr TControlDevice keys = TControlDevice::Keyboard;
  constexpr TControlDevice pad = TControlDevice::Pad;
  TControlBindings b;
  // The pad's triggers are its pedals whatever the set; the set only says which digital
  // inputs join them.
  if (controlSet == 0) {
    b.Bind(keys, A::Accelerate, {"Up", "Keypad 8"});
    b.Bind(keys, A::Brake, {"Down", "Keypad 2"});
    b.Bind(pad, A::Accelerate, {"righttrigger", "dpup"});
    b.Bind(pad, A::Brake, {"lefttrigger", "dpdown"});
  } else if (controlSet == 1) {
    b.Bind(keys, A::Accelerate, {"Z", "Space"});
    b.Bind(keys, A::Brake, {"X", "Return", "Keypad Enter"});
    b.Bind(pad, A::Accelerate, {"righttrigger", "a"});
    b.Bind(pad, A::Brake, {"lefttrigger", "b"});
  }
  b.Bind(keys, A::SteerLeft, {"Left", "Keypad 4"});
  b.Bind(keys, A::SteerRight, {"Right", "Keypad 6"});
  b.Bind(keys, A::Camera, {"C"});
  b.Bind(keys, A::Map, {"M"});
  b.Bind(keys, A::Standings, {"Tab"});
  b.Bind(keys, A::Chat, {"T"});
  b.Bind(keys, A::Restart, {"F9"});
  b.Bind(keys, A::Pause, {"F5"});
  b.Bind(keys, A::Menu, {"Escape"});
  b.Bind(keys, A::FullScreen, {"F11"});
  // The sign picks one half of the stick's axis, which lets a single axis serve both steering
  // directions.
  b.Bind(pad, A::SteerLeft, {"-leftx", "dpleft"});
  b.Bind(pad, A::SteerRight, {"+leftx", "dpright"});
  b.Bind(pad, A::Camera, {"y"});
  b.Bind(pad, A::Map, {"x"});
  b.Bind(pad, A::Standings, {"back"});
  b.Bind(pad, A::Restart, {"rightshoulder"});
  b.Bind(pad, A::Pause, {"leftshoulder"});
  b.Bind(pad, A::Menu, {"start"});
  return b;
}

// The reference points into this object, and a later Bind for the same pair replaces what it
// shows.
const std::vector<std::string>& TControlBindings::Inputs(TControlDevice device, TControlAction action) const {
  return FInputs[IndexOf(device)][IndexOf(action)];
}

// Replaces the whole list and checks neither the names nor clashes with other actions.
void TControlBindings::Bind(TControlDevice device, TControlAction action, std::vector<std::string> inputs) {
  FInputs[IndexOf(device)][IndexOf(action)] = std::move(inputs);
}

// Binds the names isKnown accepts and drops the rest, returning false if it dropped one: with Foo
// unknown, "Left, Foo" binds Left and returns false. The old list is replaced in either case.
// "none" in any case, or an empty value, unbinds the action and returns true.
bool TControlBindings::ParseLine(TControlDevice device, TControlAction action, const std::string& value,
                                 const TNameCheck& isKnown) {
  std::vector<std::string> inputs;
  bool allKnown = true;
  if (Lower(Trimmed(value)) != kUnbound) {
    for (std::string& name : SplitInputs(value)) {
      if (isKnown(name)) {
        inputs.push_back(std::move(name));
      } else {
        allKnown = false;
      }
    }
  }
  Bind(device, action, std::move(inputs));
  return allKnown;
}

// The reverse of ParseLine: the list Up, Keypad 8 becomes "Up, Keypad 8".
std::string TControlBindings::FormatLine(TControlDevice device, TControlAction action) const {
  const std::vector<std::string>& inputs = Inputs(device, action);
  if (inputs.empty()) return kUnbound;
  std::string line;
  for (const std::string& input : inputs) {
    if (!line.empty()) line += kSeparator;
    line += input;
  }
  return line;
}

// Lists, in enum order, each action that shares an input with another one, so both sides of a
// clash appear: with "C" on Camera and Map, the result is Camera, Map. A name repeated within one
// action is no conflict.
std::vector<TControlAction> TControlBindings::Conflicts(TControlDevice device) const {
  std::vector<TControlAction> conflicting;
  for (size_t a = 0; a < kControlActionCount; ++a) {
    const auto shared = [&](size_t b) {
      for (const std::string& mine : FInputs[IndexOf(device)][a]) {
        for (const std::string& theirs : FInputs[IndexOf(device)][b]) {
          if (Lower(mine) == Lower(theirs)) return true;
        }
      }
      return false;
    };
    for (size_t b = 0; b < kControlActionCount; ++b) {
      if (a != b && shared(b)) {
        conflicting.push_back(static_cast<TControlAction>(a));
        // One clash is enough; going on could list the same action twice.
        break;
      }
    }
  }
  return conflicting;
}

// When several actions share the input, the first in enum order wins, so "C" on both Camera and
// Map gives Camera.
std::optional<TControlAction> TControlBindings::ActionOf(TControlDevice device, const std::string& input) const {
  const std::string wanted = Lower(input);
  for (size_t a = 0; a < kControlActionCount; ++a) {
    for (const std::string& bound : FInputs[IndexOf(device)][a]) {
      if (Lower(bound) == wanted) return static_cast<TControlAction>(a);
    }
  }
  return std::nullopt;
}

// Returns an empty string for an unbound action.
std::string TControlBindings::FirstInput(TControlDevice device, TControlAction action) const {
  const std::vector<std::string>& inputs = Inputs(device, action);
  return inputs.empty() ? std::string() : inputs.front();
}

// unknownNames may be null; otherwise entries such as "keys left=Foo" are added to what it already
// holds.
TControlBindings ReadControlBindings(int32_t controlSet, const TControlBindings::TNameCheck& isKnownKey,
                                     const TControlBindings::TNameCheck& isKnownPadInput,
                                     std::vector<std::string>* unknownNames) {
  const TControlBindings defaults = TControlBindings::Defaults(controlSet);
  // Starting from a copy of the defaults is what lets the loop skip a setting it cannot read.
  TControlBindings bindings = defaults;
  for (const TControlDevice device : {TControlDevice::Keyboard, TControlDevice::Pad}) {
    const char* const section = ControlSection(device);
    const TControlBindings::TNameCheck& isKnown = device == TControlDevice::Keyboard ? isKnownKey : isKnownPadInput;
    for (size_t a = 0; a < kControlActionCount; ++a) {
      const auto action = static_cast<TControlAction>(a);
      const char* const key = ControlActionKey(action);
      EnsureSetting(section, key, defaults.FormatLine(device, action));
      const std::string value = ReadSetting(section, key);
      // An unreadable or unwritable file leaves the defaults, as every other setting does.
      if (value == "ERROR") continue;
      TControlBindings line;
      if (!line.ParseLine(device, action, value, isKnown) && unknownNames) {
        // ParseLine tells only that some name was unknown, so the value is split again to find
        // which.
        for (const std::string& name : SplitInputs(value)) {
          if (!isKnown(name)) unknownNames->push_back(std::string(section) + " " + key + "=" + name);
        }
      }
      // A value whose names are all unknown leaves the action with no input; its default does not
      // come back.
      bindings.Bind(device, action, line.Inputs(device, action));
    }
  }
  return bindings;
}

bool WriteControlBindings(const TControlBindings& bindings) {
  bool all = true;
  for (const TControlDevice device : {TControlDevice::Keyboard, TControlDevice::Pad}) {
    for (size_t a = 0; a < kControlActionCount; ++a) {
      const auto action = static_cast<TControlAction>(a);
      // The write stands before "&& all" so that it still runs after an earlier failure; the other
      // way round, the first failed line would keep the rest from being saved.
      all = WriteSetting(ControlSection(device), ControlActionKey(action), bindings.FormatLine(device, action)) && all;
    }
  }
  return all;
}

}  // namespace velmora
