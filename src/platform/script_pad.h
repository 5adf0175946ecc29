#pragma once
#include <SDL.h>

#include <string>

namespace velmora {

// A pad an input script plugs in, works and pulls out again, through SDL's virtual joystick:
// the game sees it arrive, leave and move exactly as a real one.
class TScriptPad {
 public:
  TScriptPad() = default;
  ~TScriptPad();
  TScriptPad(const TScriptPad&) = delete;
  TScriptPad& operator=(const TScriptPad&) = delete;

  // Runs one script line's words after "pad": "attach", "detach", "axis NAME VALUE" (a stick
  // −1..1, a trigger 0..1), "button NAME 0|1", with SDL's controller names. False, with the
  // reason in `error`, when SDL refuses or the pad is not attached.
  bool Run(const std::string& command, std::string& error);

  // Whether the words make a pad line at all, for the script reader.
  static bool IsValid(const std::string& command);

 private:
  void Detach();

  int FDeviceIndex = -1;
  SDL_Joystick* FJoystick = nullptr;
};

}  // namespace velmora
