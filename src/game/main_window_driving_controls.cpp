// The local player's keyboard and joystick drive the local car.
#include <algorithm>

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

}  // namespace

void TfrmMain::ReadControlSet() {
  EnsureSetting("controls", "control_set_nr", "0");
  FControlSet = StrToIntDef(ReadSetting("controls", "control_set_nr"), 0);
  // The control set is what the bindings default to; the bindings are what drive.
  Controls.Load(FControlSet);
  if (FControlOptions) FControlOptions->ControlSet = FControlSet;
}

void TfrmMain::ControlCar(int32_t CarID, uint8_t Control, double DeltaTime, double Amount) {
  // A pad's amount takes a share of the step: a key held all the way is amount 1.
  ApplyDrivingCommand(GLCarGameWorld1, CarID, Control, DeltaTime * Amount);
}

void TfrmMain::AccelerateCar(int32_t CarID, double DeltaTime) { ControlCar(CarID, kAccelerate, DeltaTime); }

void TfrmMain::BrakeCar(int32_t CarID, double DeltaTime) { ControlCar(CarID, kBrake, DeltaTime); }

void TfrmMain::SteerCar(int32_t CarID, bool Right, double DeltaTime) {
  ControlCar(CarID, Right ? kSteerRight : kSteerLeft, DeltaTime);
}

void TfrmMain::DriveLocalCar(const TInputStates& Input, double DeltaTime) {
  DriveLocalCar(DriveInputOf(Input, FControlSet), DeltaTime);
}

// Every input that is worked acts in the same frame, opposite ones too: the pedals first,
// then the steering.
void TfrmMain::DriveLocalCar(const TDriveInput& Input, double DeltaTime) {
  const auto drive = [this, DeltaTime](uint8_t command, double amount) {
    if (amount > 0.0) ControlCar(LocalCarID, command, DeltaTime, std::min(amount, 1.0));
  };
  drive(kAccelerate, Input.Accelerate);
  drive(kBrake, Input.Brake);
  drive(kSteerLeft, Input.SteerLeft);
  drive(kSteerRight, Input.SteerRight);
  ApplyCoastAid(Input.Accelerate > 0.0 || Input.Brake > 0.0, DeltaTime);
}

}  // namespace velmora
