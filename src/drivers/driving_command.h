#pragma once
#include <cstdint>
#include <functional>

namespace velmora {

// The commands a driver gives its car, numbered as the game's ControlCar takes them: a
// computer driver presses the same pedals and turns the same wheel as a player.
enum TDrivingCommand : uint8_t {
  kDriveAccelerate = 0,
  kDriveBrake = 1,
  kDriveSteerRight = 2,
  kDriveSteerLeft = 3,
};

// Where a driver's commands go: the game passes its ControlCar, the headless race the car's
// own pedals. DeltaTime is the frame's length in seconds.
using TDrivingCommandSink = std::function<void(int32_t CarID, uint8_t Command, double DeltaTime)>;

class TGLCarGameWorld;

// Works the named car's own pedals and wheel: the one implementation of the commands, which
// the game's ControlCar forwards to and the headless race calls. An unknown car or command
// does nothing.
void ApplyDrivingCommand(TGLCarGameWorld& AWorld, int32_t ACarID, uint8_t ACommand, double DeltaTime);

}  // namespace velmora
