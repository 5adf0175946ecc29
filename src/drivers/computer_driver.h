#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

#include "drivers/driver_skill.h"
#include "drivers/driver_view.h"
#include "drivers/driving_command.h"
#include "drivers/recovery.h"

namespace velmora {

class TDriverRoster;
class TGLCarGameWorld;
class TRacingLine;

// What a driver does with its car in one frame.
struct TDrivingPlan {
  int Steer = 0;    // -1 left, 1 right, 0 hands still
  int Pedal = 0;    // -1 brake (or back up), 1 accelerate, 0 neither
  bool PutBack = false;  // set the car back on the racing line, at the spot of it nearest the car
  glm::vec2 Aim{0.0f};   // the point steered for
};

// Drives one car of the world, found by its id each frame, round the racing line: it steers
// for a point a little ahead on the line, brakes for the corners coming up, passes a slower
// or standing car on the road beside it, keeps clear of a player's car, backs out and turns
// away from whatever holds it when it makes no headway, and when caught in another computer
// car either waits or drives out, whichever the two agree on. It gives the commands a player
// could (accelerate, brake, steer); only a car that no try gets moving is set back on the line.
//
// Each frame is three steps, each usable alone: PerceiveDriving reads the world, Decide
// turns what was seen into a plan, ActOnPlan carries it out.
class TComputerDriver {
 public:
  TComputerDriver(int32_t ACarID, const TDriverSkill& ASkill);

  int32_t CarID() const { return FCarID; }
  const TDriverSkill& Skill() const { return FSkill; }
  bool Recovering() const { return FRecovery.State() != TRecoveryState::Drive; }
  const TRecovery& Recovery() const { return FRecovery; }

  // One frame of DeltaTime seconds, before the world steps. Without its car, a usable racing
  // line or a running race the driver does nothing. AFellows names the cars whose drivers
  // take turns in a tangle as this one does; any other car (a player's) is kept clear of.
  void Drive(const TGLCarGameWorld& AWorld, const TDriverRoster& AFellows, const TRacingLine& ALine,
             const TDrivingCommandSink& ASink, double DeltaTime);

  // The plan for one frame from what the driver sees; ALine answers where the road is.
  TDrivingPlan Decide(const TDriverView& AView, const TRacingLine& ALine);

 private:
  glm::vec2 AimPoint(const TDriverView& AView, const TRacingLine& ALine, double AShift) const;
  double AllowedSpeed(const TDriverView& AView, const TRacingLine& ALine) const;
  void WatchTraffic(const TDriverView& AView, const TRacingLine& ALine, bool& ABlocked);
  // Keeps count of the bounces and settles who drives out of a tangle; the computer car this
  // one is caught in, if any.
  const TSeenCar* WatchTangle(const TDriverView& AView);

  int32_t FCarID;
  TDriverSkill FSkill;
  TRecovery FRecovery;
  double FLane = 0;          // units right of the line the driver keeps to on straights
  bool FLaneChosen = false;  // the lane is chosen in the first frame of racing
  double FDodgeTime = 0;     // s of keeping to the passing side still to go
  double FDodgeShift = 0;    // units right of the line while passing (negative: left)
  bool FMeetingHeadOn = false;  // a car coming the other way is close ahead this frame
  double FSpeedAfterPedals = 0;  // units/s the car had when this driver last let go of it
  double FContactTime = 0;   // s of being thrown back again and again without a break
  double FSinceBounce = 1e9;  // s since the car was last thrown back
  double FUntangleTime = 0;  // s of sorting out a tangle with another car still to go
  bool FUntangleGo = false;  // in a tangle this car drives out while the other waits
  bool FHeadOnTangle = false;  // the tangle is nose to nose
  int32_t FTangledWith = 0;  // the car of the tangle
  double FDrivenTime = 0;    // s of racing: the clock both cars of a tangle share
};

// Carries out the plan through ASink; a put-back sets the car on the racing line where it has
// got to (or a little behind, where another car stands there), facing along the line, standing.
void ActOnPlan(const TGLCarGameWorld& AWorld, const TRacingLine& ALine, int32_t ACarID, const TDrivingPlan& APlan,
               const TDrivingCommandSink& ASink, double DeltaTime);

}  // namespace velmora
