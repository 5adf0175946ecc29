// The local player's keyboard and joystick drive the local car.
#include "common/settings.h"
#include "common/string_convert.h"
#include "drivers/driving_command.h"
#include "game/main_window.h"

namespace velmora {

namespace {
// Driving commands of ControlCar: the ones computer drivers give, with one meaning.
constexpr uint8_t kAccelerate = kDriveAccelerate;
constexpr uint8_t kBrake = kDriveBrake;
constexpr uint8_t kSteerRight = kDriveSteerRight;
constexpr uint8_t kSteerLeft = kDriveSteerLeft;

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
  ApplyDrivingCommand(GLCarGameWorld1, CarID, Control, DeltaTime);
}

void TfrmMain::AccelerateCar(int32_t CarID, double DeltaTime) { ControlCar(CarID, kAccelerate, DeltaTime); }

void TfrmMain::BrakeCar(int32_t CarID, double DeltaTime) { ControlCar(CarID, kBrake, DeltaTime); }

void TfrmMain::SteerCar(int32_t CarID, bool Right, double DeltaTime) {
  ControlCar(CarID, Right ? kSteerRight : kSteerLeft, DeltaTime);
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
}

}  // namespace velmora
