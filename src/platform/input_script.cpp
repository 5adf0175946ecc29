#include "platform/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "common/error_handler.h"
#include "platform/script_pad.h"

namespace velmora {

namespace {

const char* const kHoldNames[] = {"Up", "Down", "Left", "Right", "Button1", "Button2", "Tab"};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsHoldName(const std::string& name) {
  return std::find(std::begin(kHoldNames), std::end(kHoldNames), name) != std::end(kHoldNames);
}

// Reads one line into `event`; false when it is not a valid line.
bool ParseLine(const std::string& line, const std::function<bool(const std::string&)>& isKnownKey,
               TScriptEvent& event) {
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  std::string action;
  if (!(in >> event.Time >> action) || !std::isfinite(event.Time) || event.Time < 0.0) return false;
  std::string rest;
  std::getline(in, rest);
  using TAction = TScriptEvent::TAction;
  if (action == "click" || action == "move") {
    event.Action = action == "click" ? TAction::Click : TAction::Move;
    std::istringstream position(rest);
    std::string extra;
    return static_cast<bool>(position >> event.X >> event.Y) && !(position >> extra);
  }
  if (action == "resize") {
    event.Action = TAction::Resize;
    std::istringstream size(rest);
    std::string extra;
    return static_cast<bool>(size >> event.X >> event.Y) && !(size >> extra) && event.X > 0 && event.Y > 0;
  }
  if (action == "key") {
    event.Action = TAction::Key;
    event.Argument = Trimmed(rest);
    return isKnownKey(event.Argument);
  }
  if (action == "text") {
    event.Action = TAction::Text;
    // One separating space; everything after it is typed, spaces included.
    event.Argument = rest.empty() ? rest : rest.substr(1);
    while (!event.Argument.empty() && (event.Argument.back() == '\r' || event.Argument.back() == '\n')) {
      event.Argument.pop_back();
    }
    return !event.Argument.empty();
  }
  if (action == "hold") {
    event.Action = TAction::Hold;
    std::istringstream hold(rest);
    hold.imbue(std::locale::classic());
    std::string extra;
    return static_cast<bool>(hold >> event.Argument >> event.Duration) && !(hold >> extra) &&
           IsHoldName(event.Argument) && std::isfinite(event.Duration) && event.Duration >= 0.0;
  }
  if (action == "press") {
    // The key's name may hold a space ("Keypad 8"): the seconds are the last word.
    event.Action = TAction::Press;
    const std::string words = Trimmed(rest);
    const size_t split = words.find_last_of(" \t");
    if (split == std::string::npos) return false;
    event.Argument = Trimmed(words.substr(0, split));
    std::istringstream seconds(words.substr(split + 1));
    seconds.imbue(std::locale::classic());
    std::string extra;
    return static_cast<bool>(seconds >> event.Duration) && !(seconds >> extra) && std::isfinite(event.Duration) &&
           event.Duration >= 0.0 && isKnownKey(event.Argument);
  }
  if (action == "pad") {
    event.Action = TAction::Pad;
    event.Argument = Trimmed(rest);
    return TScriptPad::IsValid(event.Argument);
  }
  if (action == "screenshot") {
    event.Action = TAction::Screenshot;
    event.Argument = Trimmed(rest);
    return !event.Argument.empty();
  }
  return false;
}

void SetHeld(TInputStates& states, bool& tab, const std::string& name) {
  if (name == "Up") states.Up = true;
  if (name == "Down") states.Down = true;
  if (name == "Left") states.Left = true;
  if (name == "Right") states.Right = true;
  if (name == "Button1") states.Button1 = true;
  if (name == "Button2") states.Button2 = true;
  if (name == "Tab") tab = true;
}

// The key a hold's input state has under the default controls; Tab stays a state of its own.
const char* DefaultKeyOf(const std::string& holdName) {
  if (holdName == "Button1") return "Z";
  if (holdName == "Button2") return "X";
  if (holdName == "Tab") return nullptr;
  return holdName.c_str();
}

}  // namespace

std::vector<TScriptEvent> ReadInputScript(const std::string& fileName,
                                          const std::function<bool(const std::string&)>& isKnownKey) {
  std::vector<TScriptEvent> events;
  std::ifstream file(fileName);
  if (!file) {
    ReportError("Cannot read the input script \"" + fileName + "\"");
    return events;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    TScriptEvent event;
    if (ParseLine(content, isKnownKey, event)) {
      events.push_back(std::move(event));
    } else {
      ReportError("Input script \"" + fileName + "\", line " + std::to_string(number) + ": cannot read \"" +
                  content + "\"");
    }
  }
  return events;
}

TInputScript::TInputScript(std::vector<TScriptEvent> events) : FEvents(std::move(events)) {
  std::stable_sort(FEvents.begin(), FEvents.end(),
                   [](const TScriptEvent& a, const TScriptEvent& b) { return a.Time < b.Time; });
}

void TInputScript::RunDue(double now, const std::function<void(const TScriptEvent&)>& inject) {
  // On a slow machine one frame may cover several steps. A screenshot must show every input
  // before it and none after it, so the steps due are cut into passes of the loop: inputs, a
  // drawn frame, then the screenshot in a frame of its own, and only then later inputs.
  bool inputRan = false;
  FFirstOfPass = FNext;
  while (FNext < FEvents.size() && FEvents[FNext].Time <= now) {
    const TScriptEvent& event = FEvents[FNext];
    const bool screenshot = event.Action == TScriptEvent::TAction::Screenshot;
    if (screenshot && inputRan) break;
    ++FNext;
    if (event.Action == TScriptEvent::TAction::Hold || event.Action == TScriptEvent::TAction::Press) {
      FActiveHolds.push_back(&event);
    }
    inject(event);
    if (screenshot) break;
    inputRan = true;
  }
  // A hold that slow frames held back past its end still lasts the frame it started in, whose
  // length then covers its time.
  std::erase_if(FActiveHolds, [this, now](const TScriptEvent* hold) {
    return now >= hold->Time + hold->Duration && hold < FEvents.data() + FFirstOfPass;
  });
  FHeld = {};
  FTabHeld = false;
  FHeldKeys.clear();
  for (const TScriptEvent* hold : FActiveHolds) {
    if (hold->Action == TScriptEvent::TAction::Press) {
      FHeldKeys.push_back(hold->Argument);
      continue;
    }
    SetHeld(FHeld, FTabHeld, hold->Argument);
    if (const char* key = DefaultKeyOf(hold->Argument)) FHeldKeys.push_back(key);
  }
}

}  // namespace velmora
