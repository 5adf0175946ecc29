#pragma once
#include <cstdint>

#include "input/input_states.h"

namespace velmora {

// How hard the player works each pedal and the wheel this frame, each 0 (not at all) to 1
// (a held key): a command acts for that share of the frame's time step, so a stick half over
// turns half as far as a held arrow and a key drives exactly as it always did.
struct TDriveInput {
  double Accelerate = 0.0;
  double Brake = 0.0;
  double SteerLeft = 0.0;
  double SteerRight = 0.0;
};

// The six on/off input states as the control set reads them (0 the arrows drive, 1 the two
// buttons are the pedals, any other set only steers).
TDriveInput DriveInputOf(const TInputStates& states, int32_t controlSet);

}  // namespace velmora
