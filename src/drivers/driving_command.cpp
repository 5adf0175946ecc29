/*
 * Looks the car up by its id for every command and works one pedal or the wheel for the frame's
 * length, so no car pointer is kept between calls.
 */
#include "drivers/driving_command.h"

#include "world/car.h"
#include "world/race_world.h"

namespace velmora {

void ApplyDrivingCommand(TGLCarGameWorld& AWorld, int32_t ACarID, uint8_t ACommand, double DeltaTime) {
  TGameCar* car = AWorld.CarByID(ACarID);
  if (!car) return;
  switch (ACommand) {
    case kDriveAccelerate: car->Accelerate(DeltaTime); break;
    case kDriveBrake: car->Brake(DeltaTime); break;
    case kDriveSteerRight: car->Steer(true, DeltaTime); break;
    case kDriveSteerLeft: car->Steer(false, DeltaTime); break;
    default: break;
  }
}

}  // namespace velmora
