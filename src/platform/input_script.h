#pragma once
#include <functional>
#include <string>
#include <vector>

#include "input/input_states.h"

namespace velmora {

// One timed line of an input script (see test_hooks.h for the format).
struct TScriptEvent {
  enum class TAction { Click, Move, Key, Text, Hold, Press, Pad, Screenshot, Resize };
  double Time = 0.0;  // s of the game's clock after the loop started
  TAction Action = TAction::Key;
  int X = 0;  // window pixels, for Click and Move; the window's new size for Resize
  int Y = 0;
  // The key's name for Key, the typed UTF-8 text for Text, the input state's name for Hold
  // (Up, Down, Left, Right, Button1, Button2 or Tab), the PNG file for Screenshot, the key's
  // SDL name for Press, the words after "pad" for Pad.
  std::string Argument;
  double Duration = 0.0;  // s, for Hold and Press
};

// Reads a script; a line that cannot be read is reported (common/error_handler.h) with its
// number and left out, and so is the whole file when it cannot be opened. Blank lines and
// lines starting with '#' are skipped. `isKnownKey` tells key names apart.
std::vector<TScriptEvent> ReadInputScript(const std::string& fileName,
                                          const std::function<bool(const std::string&)>& isKnownKey);

// Plays a script back against the game's clock.
class TInputScript {
 public:
  explicit TInputScript(std::vector<TScriptEvent> events);

  // Runs `inject` for the events whose time has come by `now` and that have not run yet, in
  // the script's order (holds included: they start then), called once per pass of the game
  // loop before the frame. A pass never mixes an input with a later screenshot, nor a
  // screenshot with a later input: the screenshot waits a pass, so at least one frame is drawn
  // between an input and the picture of it, and inputs after a screenshot wait for its frame.
  void RunDue(double now, const std::function<void(const TScriptEvent&)>& inject);

  // Steps whose time has come by `now` but that still wait for a pass of their own.
  bool HasDue(double now) const { return FNext < FEvents.size() && FEvents[FNext].Time <= now; }

  // What the holds that have started and not yet ended hold down, as of the last RunDue.
  TInputStates HeldStates() const { return FHeld; }
  bool TabHeld() const { return FTabHeld; }
  // The keys, by SDL name, that presses and holds keep down, as of the last RunDue: a hold's
  // input state stands for the key the default controls give it (Up, Down, Left, Right, Z, X).
  const std::vector<std::string>& HeldKeys() const { return FHeldKeys; }

 private:
  std::vector<TScriptEvent> FEvents;  // by time, ties in file order
  size_t FNext = 0;
  size_t FFirstOfPass = 0;  // the first event the last RunDue ran
  std::vector<const TScriptEvent*> FActiveHolds;
  TInputStates FHeld;
  bool FTabHeld = false;
  std::vector<std::string> FHeldKeys;
};

}  // namespace velmora
