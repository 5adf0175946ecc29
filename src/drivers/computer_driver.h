#pragma once
#include <cstdint>

#include "drivers/driver_skill.h"
#include "drivers/driving_command.h"

namespace velmora {

class TDriverRoster;
class TGLCarGameWorld;
class TRacingLine;

// Drives one car of the world, found by its id each frame, round the lap chain: it steers
// for a point a little ahead on the road, brakes for the corners coming up, eases past a
// slower car in its way, backs out and turns when it makes no headway, and when caught in
// another car either waits or drives out, whichever the two agree on. It only ever
// gives the commands a player could: accelerate, brake, steer.
class TComputerDriver {
 public:
  TComputerDriver(int32_t ACarID, const TDriverSkill& ASkill);

  int32_t CarID() const { return FCarID; }
  const TDriverSkill& Skill() const { return FSkill; }
  bool Recovering() const { return FRecoverTime > 0; }

  // One frame of DeltaTime seconds, before the world steps. Without its car, a lap chain or
  // a running race the driver does nothing. AFellows names the cars whose drivers take turns
  // in a tangle as this one does; any other car (a player's) is as good as a wall.
  void Drive(const TGLCarGameWorld& AWorld, const TDriverRoster& AFellows, const TRacingLine& ALine,
             const TDrivingCommandSink& ASink, double DeltaTime);

 private:
  int32_t FCarID;
  TDriverSkill FSkill;
  double FLane = 0;         // units right of the road's middle the driver keeps to on straights
  bool FLaneChosen = false;  // the lane is chosen in the first frame of racing
  int32_t FWatchedWaypoint = -1;  // the waypoint the headway is measured to
  double FBestDistance = 0;       // units: closest the car has come to it
  double FNoHeadwayTime = 0;      // s since the car last came closer
  double FRecoverTime = 0;        // s of backing out still to go
  int FRecoverRound = 0;          // tries at backing out since the last headway
  double FDodgeTime = 0;          // s of keeping to the dodge side still to go
  double FDodgeSide = 0;          // -1 left, 1 right
  double FSpeedAfterPedals = 0;   // units/s the car had when this driver last let go of it
  double FContactTime = 0;        // s of being thrown back again and again without a break
  double FSinceBounce = 1e9;      // s since the car was last thrown back
  double FUntangleTime = 0;       // s of sorting out a tangle with another car still to go
  bool FUntangleGo = false;       // in a tangle this car drives out while the other waits
  double FDrivenTime = 0;         // s of racing: the clock both cars of a tangle share
};

}  // namespace velmora
