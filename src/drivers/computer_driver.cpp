#include "drivers/computer_driver.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "drivers/driver_roster.h"
#include "drivers/racing_line.h"
#include "world/race_world.h"

namespace velmora {

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kRoadHalfWidth = 50.0;     // units from the middle of a road tile to its edge
constexpr double kOffRoadLookAhead = 25.0;  // units: off the road, head back to it first
constexpr double kStraightTurn = 15.0;      // degrees: a bend this gentle needs no braking
constexpr int kCornersPlanned = 3;          // corners ahead the braking looks at
constexpr double kLaneFadeStart = 60.0;     // units from a corner where the lane starts to fade in
constexpr double kLaneFadeLength = 120.0;   // units over which it does
constexpr double kCornerLane = 0.5;         // share of its lane a car keeps through a corner
constexpr double kHeadwayStep = 2.0;        // units closer that count as headway
constexpr double kStuckAfter = 1.5;         // s without headway before backing out
constexpr double kRecoverTime = 1.2;        // s of backing out
constexpr int kMaxRecoverRound = 3;         // backing out grows to at most 8 times that
constexpr double kDodgeTime = 0.8;          // s
constexpr double kDodgeOffset = 14.0;       // units beside the line while passing
constexpr double kCarBeside = 9.0;          // units: a car this far to the side is in the way
constexpr double kGapBase = 14.0;           // units ahead a car is in the way at a standstill
constexpr double kGapPerSpeed = 0.25;       // s: and this much more per unit/s
constexpr double kSlowTurnAngle = 50.0;     // degrees off the aim above which the driver slows
constexpr double kSlowTurnSpeed = 120.0;    // units/s
constexpr double kSpeedSlack = 5.0;         // units/s over the plan before braking
constexpr double kCarAlongside = 10.0;      // units along the road within which two cars are side by side
constexpr double kLevel = 2.0;              // units: two cars this close along the road are level
constexpr double kCrawlSpeed = 20.0;        // units/s: a car slower than this is passed, not followed
constexpr double kGridCentre = 20.0;        // units right of the line: the middle of a grid of five
constexpr double kMaxLane = 25.0;           // units off the line a lane may lie
constexpr double kTangleAfter = 0.3;        // s of being thrown back frame after frame: the car is caught
constexpr double kBounceGap = 0.2;          // s without being thrown back that end a contact
constexpr double kTangleReach = 14.0;       // units between two cars caught in each other
constexpr double kSwapPeriod = 3.0;         // s one car of a tangle waits while the other drives out
constexpr double kFreeAfter = 0.5;          // s without being thrown back: the one driving out is clear
constexpr double kBounceSpeed = 0.05;       // units/s: slower than this, a lost speed is no bounce
constexpr double kBounceKept = 0.5;         // share of its speed a car keeps at most when thrown back:
                                            // friction takes far less in a frame

// Remembers the car's speed once the driver's commands are in, whichever way Drive ends.
class TSpeedAfterPedals {
 public:
  TSpeedAfterPedals(double& ASpeed, const TGameCar& ACar) : FSpeed(ASpeed), FCar(ACar) {}
  TSpeedAfterPedals(const TSpeedAfterPedals&) = delete;
  TSpeedAfterPedals& operator=(const TSpeedAfterPedals&) = delete;
  ~TSpeedAfterPedals() { FSpeed = FCar.FSpeed; }

 private:
  double& FSpeed;
  const TGameCar& FCar;
};

// The right-hand side of a direction in the ground plane (as the scene's Turn sees it).
glm::vec2 RightOf(const glm::vec2 d) { return {-d.y, d.x}; }

glm::vec2 Flat(const glm::vec3 v) { return {v.x, v.z}; }

glm::vec2 Normalized(const glm::vec2 v) {
  const float length = glm::length(v);
  return length > 1e-6f ? v / length : glm::vec2(0.0f);
}

// The point ADistance along the chain from APoint on the segment ending at ATarget.
glm::vec2 PointAlong(const TRacingLine& line, int target, glm::vec2 from, double distance, glm::vec2& direction) {
  for (int k = 0; k < line.Count(); ++k) {
    const glm::vec2 end = line.Point(target + k);
    const glm::vec2 toEnd = end - from;
    const double left = glm::length(toEnd);
    if (left > 1e-6) direction = toEnd / static_cast<float>(left);
    if (distance <= left) return from + direction * static_cast<float>(distance);
    distance -= left;
    from = end;
  }
  return from;
}

}  // namespace

TComputerDriver::TComputerDriver(int32_t ACarID, const TDriverSkill& ASkill) : FCarID(ACarID), FSkill(ASkill) {}

void TComputerDriver::Drive(const TGLCarGameWorld& AWorld, const TDriverRoster& AFellows, const TRacingLine& ALine,
                            const TDrivingCommandSink& ASink, double DeltaTime) {
  TGameCar* const car = AWorld.CarByID(FCarID);
  if (!car || ALine.Count() < 2 || !AWorld.RaceEnabled() || DeltaTime <= 0) {
    FNoHeadwayTime = 0;
    FRecoverTime = 0;
    FUntangleTime = 0;
    FContactTime = 0;
    FSpeedAfterPedals = 0;
    return;
  }
  const TSpeedAfterPedals rememberSpeed(FSpeedAfterPedals, *car);
  FDrivenTime += DeltaTime;

  const glm::vec2 p = Flat(car->Root().Position());
  const glm::vec2 heading = Normalized(Flat(car->Root().Direction()));
  const double speed = car->FSpeed;
  const int target = ALine.Wrap(car->NextWaypoint);
  const glm::vec2 a = ALine.Point(target - 1);
  const glm::vec2 b = ALine.Point(target);
  const double segmentLength = glm::length(b - a);
  const glm::vec2 along = segmentLength > 1e-6 ? (b - a) / static_cast<float>(segmentLength) : heading;
  const double t = glm::dot(p - a, along);
  const double offLine = glm::dot(p - a, RightOf(along));
  const double toTarget = glm::length(b - p);

  // Headway: coming closer to the waypoint due. None for a while means a wall, a car or a
  // bad angle holds the car: back out for a moment while turning toward the road.
  if (target != FWatchedWaypoint) {
    FWatchedWaypoint = target;
    FBestDistance = toTarget;
    FNoHeadwayTime = 0;
  } else if (toTarget < FBestDistance - kHeadwayStep) {
    FBestDistance = toTarget;
    FNoHeadwayTime = 0;
    if (FRecoverTime <= 0) FRecoverRound = 0;
  } else if (FRecoverTime > 0 || FUntangleTime > 0) {
    // Backing out or sorting out a tangle is no headway by design; the watch starts again
    // afterwards.
    FBestDistance = toTarget;
  } else {
    FNoHeadwayTime += DeltaTime;
  }
  if (!FLaneChosen) {
    // Each car keeps the place across the road it starts from, the pack drawn to the middle:
    // nobody crosses another's path off the grid.
    FLane = std::clamp(offLine - kGridCentre, -kMaxLane, kMaxLane);
    FLaneChosen = true;
  }
  if (FNoHeadwayTime > kStuckAfter && FRecoverTime <= 0) {
    // Cars stuck together back out for different times, so they come apart.
    // A car pressed against another only creeps apart under the bounces, so each try that
    // gains nothing backs out for twice as long.
    FRecoverTime = kRecoverTime * (1.0 + 0.25 * static_cast<double>(FCarID % 3)) * (1 << FRecoverRound);
    FRecoverRound = std::min(FRecoverRound + 1, kMaxRecoverRound);
    FNoHeadwayTime = 0;
    FBestDistance = toTarget;
  }

  // Other cars close by. One ahead in the driver's path and slower is passed on the side
  // away from it; one moving just ahead is followed until there is room. Two cars side by side
  // must not both press on into each other: the one behind, or the later one, gives way.
  bool blocked = false;
  const glm::vec2 right = RightOf(heading);
  // The nearest fellow's car close enough to be caught in. Only a fellow driver takes turns;
  // a car nobody here drives (a player's, who may well stand still) is as good as a wall,
  // which backing out and turning gets away from.
  const TGameCar* tangled = nullptr;
  glm::vec2 tangledRel(0.0f);
  double tangledApart = kTangleReach;
  for (int i = 0; i < AWorld.CarCount(); ++i) {
    const TGameCar* other = AWorld.CarByIndex(i);
    if (!other || other == car) continue;
    const glm::vec2 rel = Flat(other->Root().Position()) - p;
    const double ahead = glm::dot(rel, heading);
    const double side = glm::dot(rel, right);
    const double apart = glm::length(rel);
    if (apart < kTangleReach && apart < tangledApart && AFellows.Drives(other->GetId())) {
      tangled = other;
      tangledRel = rel;
      tangledApart = apart;
    }
    if (std::abs(side) > kCarBeside) continue;
    const double otherSpeed = other->FSpeed * glm::dot(Normalized(Flat(other->Root().Direction())), heading);
    if (std::abs(ahead) < kCarAlongside) {
      const bool behind = ahead > kLevel || (ahead > -kLevel && FCarID > other->GetId());
      if (behind) {
        // Only a moving car is waited for: behind a standing one the driver would wait for ever.
        blocked = blocked || std::abs(other->FSpeed) > kCrawlSpeed;
        if (FDodgeTime <= 0) FDodgeSide = side > 0 ? -1.0 : 1.0;
        FDodgeTime = kDodgeTime;
      }
      continue;
    }
    if (ahead <= 0 || ahead > kGapBase + kGapPerSpeed * std::max(speed, 0.0)) continue;
    if (otherSpeed >= speed - 10.0) continue;
    // Held up by a moving car: wait behind it while passing; a standing one is only passed.
    blocked = blocked || (ahead < kGapBase && otherSpeed > kCrawlSpeed);
    if (FDodgeTime <= 0) FDodgeSide = side > 0 ? -1.0 : 1.0;
    FDodgeTime = kDodgeTime;
  }
  FDodgeTime = std::max(0.0, FDodgeTime - DeltaTime);

  // Thrown back: the speed turned round or mostly vanished since the pedals were last worked,
  // which friction never does, only a collision (twice in a frame when two bodies touch).
  // Two overlapping cars are thrown back every frame and the bounce undoes whatever both
  // press, so they only part if one waits while the other drives out.
  const bool thrownBack = std::abs(FSpeedAfterPedals) > kBounceSpeed &&
                          (FSpeedAfterPedals * speed < 0 || std::abs(speed) < kBounceKept * std::abs(FSpeedAfterPedals));
  if (thrownBack) {
    FContactTime += DeltaTime;
    FSinceBounce = 0;
  } else {
    FSinceBounce += DeltaTime;
    if (FSinceBounce > kBounceGap) FContactTime = 0;
  }
  FUntangleTime = std::max(0.0, FUntangleTime - DeltaTime);
  // The one driving out is done once nothing throws it back; the one waiting once the other
  // has gone.
  if (FUntangleGo && FSinceBounce > kFreeAfter) FUntangleTime = 0;
  if (!FUntangleGo && !tangled) FUntangleTime = 0;
  if (FUntangleTime <= 0 && FContactTime > kTangleAfter && tangled) {
    // Each car of the pair comes to the same verdict on its own: the one in front drives out
    // first, and the two swap at the same moments of the race clock they share, so a car
    // that cannot get out (a wall ahead) lets the other try.
    const auto period = static_cast<int64_t>(FDrivenTime / kSwapPeriod);
    const double otherAhead = glm::dot(tangledRel, along);
    const bool inFront = otherAhead < -kLevel || (otherAhead <= kLevel && FCarID < tangled->GetId());
    FUntangleGo = inFront == (period % 2 == 0);
    FUntangleTime = static_cast<double>(period + 1) * kSwapPeriod - FDrivenTime;
    FContactTime = 0;
    FRecoverTime = 0;
    FNoHeadwayTime = 0;
  }
  if (FUntangleTime > 0 && !FUntangleGo) return;  // hands off: the car stands, the other moves

  // Where to steer: a point ahead on the chain; straight at the waypoint once it is passed
  // by without being reached; back toward the road first when off it.
  glm::vec2 aim = b;
  if (t < segmentLength) {
    const double lookAhead = std::abs(offLine) > kRoadHalfWidth ? kOffRoadLookAhead : FSkill.LookAhead;
    glm::vec2 aimDirection = along;
    const glm::vec2 onLine = a + along * static_cast<float>(std::max(t, 0.0));
    aim = PointAlong(ALine, target, onLine, lookAhead, aimDirection);
    // The own lane and any dodge only on straights: at a corner the waypoint must be met
    // closely, a waypoint on a straight (the goal line) is met in any lane.
    const double fromStart = ALine.TurnAngle(target - 1) > kStraightTurn ? std::max(t, 0.0) : segmentLength;
    const double fromEnd = ALine.TurnAngle(target) > kStraightTurn ? segmentLength - t : segmentLength;
    const double fromCorner = std::min(fromStart, fromEnd);
    const double fade = std::clamp((fromCorner - kLaneFadeStart) / kLaneFadeLength, kCornerLane, 1.0);
    const double shift = FLane * fade + (FDodgeTime > 0 ? FDodgeSide * kDodgeOffset : 0.0);
    aim += RightOf(aimDirection) * static_cast<float>(shift);
  }
  const glm::vec2 toAim = aim - p;
  const double error = std::atan2(glm::dot(toAim, right), glm::dot(toAim, heading)) * kRadToDeg;

  // The step one frame of steering makes at this speed; steer only when the aim is further
  // off than half of it, so the car does not weave.
  const double grip = car->GripFactor(1);
  const double slide = std::max(0.0, std::abs(speed) - car->FSlideThreshold);
  const double step = DeltaTime * car->FTurnRate * grip * (1000.0 - slide) / 1000.0;
  if (std::abs(error) > step / 2) ASink(FCarID, error > 0 ? kDriveSteerRight : kDriveSteerLeft, DeltaTime);

  if (FUntangleTime > 0) {
    // Caught in another car, the bounce's step back outweighs the pedal's push, so the car
    // moves against the pedal pressed; once clear the pedal works as usual. Either way it
    // moves away from the other car, whichever way it faces.
    const bool forward = !tangled || glm::dot(tangledRel, heading) < 0;  // away from the other car
    ASink(FCarID, forward != thrownBack ? kDriveAccelerate : kDriveBrake, DeltaTime);
    return;
  }
  if (FRecoverTime > 0) {
    FRecoverTime -= DeltaTime;
    ASink(FCarID, kDriveBrake, DeltaTime);
    return;
  }

  // Speed: what still lets the car slow to each coming corner's speed in time.
  const double deceleration = (car->FBrakeDeceleration + car->FFriction) * grip * FSkill.BrakeTrust;
  double allowed = car->FMaxForwardSpeed * grip;
  double distance = std::max(0.0, toTarget - FSkill.LookAhead / 2);
  for (int k = 0; k < kCornersPlanned; ++k) {
    const double turn = ALine.TurnAngle(target + k);
    if (turn > kStraightTurn) {
      const double cornerSpeed = FSkill.CornerSpeed * std::sqrt(90.0 / turn);
      allowed = std::min(allowed, std::sqrt(cornerSpeed * cornerSpeed + 2 * deceleration * distance));
    }
    distance += ALine.SegmentLength(target + k);
  }
  if (std::abs(error) > kSlowTurnAngle) allowed = std::min(allowed, kSlowTurnSpeed);

  if (blocked && speed > kCrawlSpeed) {
    ASink(FCarID, kDriveBrake, DeltaTime);
  } else if (speed > allowed + kSpeedSlack) {
    ASink(FCarID, kDriveBrake, DeltaTime);
  } else if (speed < allowed && !blocked) {
    ASink(FCarID, kDriveAccelerate, DeltaTime);
  }
}

}  // namespace velmora
