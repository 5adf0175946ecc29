// The local player's keyboard and joystick drive the local car.
#include "common/settings.h"
#include "common/string_convert.h"
#include "game/main_window.h"

namespace velmora {

void TfrmMain::ReadControlSet() {
  EnsureSetting("controls", "control_set_nr", "0");
  FControlSet = StrToIntDef(ReadSetting("controls", "control_set_nr"), 0);
}

void TfrmMain::ControlCar(int32_t, uint8_t, double) {}
void TfrmMain::AccelerateCar(int32_t, double) {}
void TfrmMain::BrakeCar(int32_t, double) {}
void TfrmMain::SteerCar(int32_t, bool, double) {}
void TfrmMain::DriveLocalCar(const TInputStates&, double) {}

}  // namespace velmora
