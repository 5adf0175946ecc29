/*
 * Turns the on/off input states into drive amounts of exactly 0 or 1; steering is copied for every
 * control set, while sets other than 0 and 1 leave both pedals at 0.
 */
#include "input/drive_input.h"

namespace velmora {

TDriveInput DriveInputOf(const TInputStates& states, int32_t controlSet) {
  const auto amount = [](bool on) { return on ? 1.0 : 0.0; };
  TDriveInput input;
  if (controlSet == 0) {
    input.Accelerate = amount(states.Up);
    input.Brake = amount(states.Down);
  } else if (controlSet == 1) {
    input.Accelerate = amount(states.Button1);
    input.Brake = amount(states.Button2);
  }
  input.SteerLeft = amount(states.Left);
  input.SteerRight = amount(states.Right);
  return input;
}

}  // namespace velmora
