#pragma once
#include <cstdint>

#include "drivers/driver_skill.h"
#include "drivers/driving_command.h"

namespace velmora {

class TGLCarGameWorld;
class TRacingLine;

// Drives one car of the world, found by its id each frame, round the lap chain: it steers
// for a point a little ahead on the road, brakes for the corners coming up, eases past a
// slower car in its way, and backs out and turns when it makes no headway. It only ever
// gives the commands a player could: accelerate, brake, steer.
class TComputerDriver {
 public:
  TComputerDriver(int32_t ACarID, const TDriverSkill& ASkill);

  int32_t CarID() const { return FCarID; }
  const TDriverSkill& Skill() const { return FSkill; }
  bool Recovering() const { return FRecoverTime > 0; }

  // One frame of DeltaTime seconds, before the world steps. Without its car, a lap chain or
  // a running race the driver does nothing.
  void Drive(const TGLCarGameWorld& AWorld, const TRacingLine& ALine, const TDrivingCommandSink& ASink,
             double DeltaTime);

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
};

}  // namespace velmora
