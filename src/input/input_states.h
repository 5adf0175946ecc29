#pragma once

namespace velmora {

// The six driving input states, read once per frame from the keyboard and joystick 0.
struct TInputStates {
  bool Up = false;       // Up arrow, keypad 8, stick forward
  bool Down = false;     // Down arrow, keypad 2, stick back
  bool Left = false;     // Left arrow, keypad 4, stick left
  bool Right = false;    // Right arrow, keypad 6, stick right
  bool Button1 = false;  // Z, Space, joystick button 1
  bool Button2 = false;  // X, Enter, joystick button 2
};

}  // namespace velmora
