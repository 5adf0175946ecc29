// The local player's keyboard and joystick drive the local car.
#include "common/settings.h"
#include "common/string_convert.h"
#include "game/main_window.h"

namespace velmora {

namespace {
// Driving commands of ControlCar.
constexpr uint8_t kAccelerate = 0;
constexpr uint8_t kBrake = 1;
constexpr uint8_t kSteerRight = 2;
constexpr uint8_t kSteerLeft = 3;

// Control sets: the arrows (and the stick) drive, or two buttons do the pedals while the
// arrows steer. Any other set leaves only the steering.
constexpr int32_t kArrowControls = 0;
constexpr int32_t kButtonControls = 1;
}  // namespace

void TfrmMain::ReadControlSet() {
  EnsureSetting("controls", "control_set_nr", "0");
  FControlSet = StrToIntDef(ReadSetting("controls", "control_set_nr"), 0);
}

void TfrmMain::ControlCar(int32_t CarID, uint8_t Control, double DeltaTime) {
  switch (Control) {
    case kAccelerate: AccelerateCar(CarID, DeltaTime); break;
    case kBrake: BrakeCar(CarID, DeltaTime); break;
    case kSteerRight: SteerCar(CarID, true, DeltaTime); break;
    case kSteerLeft: SteerCar(CarID, false, DeltaTime); break;
    default: break;
  }
}

void TfrmMain::AccelerateCar(int32_t CarID, double DeltaTime) {
  if (TGameCar* car = GLCarGameWorld1.CarByID(CarID)) car->Accelerate(DeltaTime);
}

void TfrmMain::BrakeCar(int32_t CarID, double DeltaTime) {
  if (TGameCar* car = GLCarGameWorld1.CarByID(CarID)) car->Brake(DeltaTime);
}

void TfrmMain::SteerCar(int32_t CarID, bool Right, double DeltaTime) {
  if (TGameCar* car = GLCarGameWorld1.CarByID(CarID)) car->Steer(Right, DeltaTime);
}

// Every input that is on acts in the same frame, opposite ones too: the pedals first, then
// the steering.
void TfrmMain::DriveLocalCar(const TInputStates& Input, double DeltaTime) {
  if (FControlSet == kArrowControls) {
    if (Input.Up) ControlCar(LocalCarID, kAccelerate, DeltaTime);
    if (Input.Down) ControlCar(LocalCarID, kBrake, DeltaTime);
  }
  if (FControlSet == kButtonControls) {
    if (Input.Button1) ControlCar(LocalCarID, kAccelerate, DeltaTime);
    if (Input.Button2) ControlCar(LocalCarID, kBrake, DeltaTime);
  }
  if (Input.Left) ControlCar(LocalCarID, kSteerLeft, DeltaTime);
  if (Input.Right) ControlCar(LocalCarID, kSteerRight, DeltaTime);
  const bool pedalHeld = (FControlSet == kArrowControls && (Input.Up || Input.Down)) ||
                         (FControlSet == kButtonControls && (Input.Button1 || Input.Button2));
  ApplyCoastAid(pedalHeld, DeltaTime);
}

}  // namespace velmora
