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
constexpr double kOffRoadLookAhead = 25.0;  // units: off the road, head back to it first
constexpr double kWideOfWaypoint = 35.0;    // units to the side of the line near a waypoint: aim at it
constexpr double kStraightTurn = 15.0;      // degrees: a bend this gentle needs no braking
constexpr int kCornersPlanned = 3;          // corners ahead the braking looks at
constexpr double kPlanReach = 1500.0;       // units ahead the braking looks at, at most
constexpr double kLaneFadeStart = 60.0;     // units from a corner where the lane starts to fade in
constexpr double kLaneFadeLength = 120.0;   // units over which it does
constexpr double kCornerLane = 0.5;         // share of its lane a car keeps through a corner
constexpr double kCornerDodge = 0.7;        // share of its passing shift a car keeps through a corner
constexpr double kDodgeTime = 0.8;          // s a passing side is kept once chosen
constexpr double kDodgeOffset = 14.0;       // units beside a computer car while passing it
constexpr double kPlayerDodgeOffset = 22.0;  // units beside a player's car
constexpr double kMaxShift = 38.0;          // units off the line a car may aim: the road is 105 wide
constexpr double kPassRoom = 5.0;           // units of road beyond the passing point there must be
constexpr double kCarBeside = 9.0;          // units: a computer car this far to the side is in the way
constexpr double kPlayerBeside = 13.0;      // units: a player's car is given more room
constexpr double kGapBase = 14.0;           // units ahead a car is in the way at a standstill
constexpr double kPlayerGapBase = 24.0;     // the same for a player's car
constexpr double kGapPerSpeed = 0.25;       // s: and this much more per unit/s
constexpr double kPlayerGapPerSpeed = 0.4;  // s: for a player's car
constexpr double kClosing = 10.0;           // units/s slower than this car: a car ahead is caught up with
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
constexpr double kHeadOnFacing = -0.5;     // cosine of the headings below which two cars meet nose to nose
constexpr double kHeadOnReach = 60.0;      // units ahead within which a car coming the other way is met
constexpr double kHeadOnBeside = 25.0;     // units to the side within which it is in the way
constexpr double kHeadOnShift = 30.0;      // units right of the line both keep to while they pass
constexpr double kHeadOnSpeed = 50.0;      // units/s while they pass
constexpr double kHeadOnRoom = 35.0;       // units apart a car backing away from a head-on needs to steer past
constexpr double kFreeAfter = 0.5;          // s without being thrown back: the one driving out is clear
constexpr double kReverseTurn = 70.0;       // degrees the nose turns away from the aim while backing out
constexpr double kReverseSpeed = 60.0;      // units/s: backing out no faster, so the way back is short
constexpr double kReAimShift = 25.0;        // units beside the line the driver aims past an obstacle
constexpr double kReAimSpeed = 90.0;        // units/s while getting past it
constexpr double kPutBackStep = 15.0;       // units further back for each spot another car holds
constexpr int kPutBackTries = 12;
constexpr double kPutBackRoom = 12.0;       // units to the nearest car a spot to be set back needs

glm::vec2 RightOf(const glm::vec2 d) { return {-d.y, d.x}; }

double Sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

// Units from ADistance round the lap to the nearest corner of the line behind or ahead, up to
// AReach.
double FromCorner(const TRacingLine& line, const TLineSpot& spot, double reach) {
  double best = reach;
  for (int k = 0; k < line.Count(); ++k) {
    const int ahead = spot.Segment + 1 + k;
    const double d = line.Ahead(spot.Distance, line.PointDistance(ahead));
    if (d > reach) break;
    if (line.TurnAngle(ahead) > kStraightTurn) {
      best = std::min(best, d);
      break;
    }
  }
  for (int k = 0; k < line.Count(); ++k) {
    const int behind = spot.Segment - k;
    const double d = line.Ahead(line.PointDistance(behind), spot.Distance);
    if (d > reach) break;
    if (line.TurnAngle(behind) > kStraightTurn) {
      best = std::min(best, d);
      break;
    }
  }
  return best;
}

}  // namespace

TComputerDriver::TComputerDriver(int32_t ACarID, const TDriverSkill& ASkill) : FCarID(ACarID), FSkill(ASkill) {}

void TComputerDriver::Drive(const TGLCarGameWorld& AWorld, const TDriverRoster& AFellows, const TRacingLine& ALine,
                            const TDrivingCommandSink& ASink, double DeltaTime) {
  const TDriverView view = PerceiveDriving(AWorld, AFellows, ALine, FCarID, FSpeedAfterPedals, DeltaTime);
  const TDrivingPlan plan = Decide(view, ALine);
  if (!view.Racing) return;
  ActOnPlan(AWorld, ALine, FCarID, plan, ASink, DeltaTime);
  if (const TGameCar* car = AWorld.CarByID(FCarID)) FSpeedAfterPedals = car->FSpeed;
}

void TComputerDriver::WatchTraffic(const TDriverView& AView, const TRacingLine& ALine, bool& ABlocked) {
  // One car ahead in the driver's path and slower is passed on the road beside it, on the
  // side away from it if the road is there; one moving just ahead is followed until there is
  // room. Two cars side by side must not both press on into each other: the one behind, or
  // the later one, gives way. A player's car gets more room, and always the right of way.
  const glm::vec2 right = RightOf(AView.Heading);
  const glm::vec2 lineRight = RightOf(AView.Spot.Direction);
  const double speed = std::max(AView.Speed, 0.0);
  const auto dodge = [&](const TSeenCar& c) {
    if (FDodgeTime > 0) {
      FDodgeTime = kDodgeTime;
      return;
    }
    const double offset = c.Fellow ? kDodgeOffset : kPlayerDodgeOffset;
    const glm::vec2 at = AView.Position + AView.Heading * static_cast<float>(c.Ahead) + right * static_cast<float>(c.Side);
    const auto room = [&](double side) {
      const double shift = c.Offset + side * offset;
      return std::abs(shift) <= kMaxShift &&
             ALine.Road().OnRoad(at + lineRight * static_cast<float>(side * offset), kPassRoom);
    };
    double side = c.Side > 0 ? -1.0 : 1.0;
    if (!room(side) && room(-side)) side = -side;
    FDodgeShift = std::clamp(c.Offset + side * offset, -kMaxShift, kMaxShift);
    FDodgeTime = kDodgeTime;
  };
  // A car coming the other way close ahead: both keep to their right and slow, as drivers
  // on a narrow road do, so each agrees with the other without a word and they pass.
  FMeetingHeadOn = false;
  for (int i = 0; i < AView.CarCount; ++i) {
    const TSeenCar& c = AView.Cars[static_cast<size_t>(i)];
    if (c.Facing > kHeadOnFacing || c.Ahead <= 0 || c.Ahead > kHeadOnReach || std::abs(c.Side) > kHeadOnBeside) continue;
    const double along = glm::dot(AView.Heading, AView.Spot.Direction) >= 0 ? 1.0 : -1.0;
    FDodgeShift = std::clamp(along * kHeadOnShift, -kMaxShift, kMaxShift);
    FDodgeTime = kDodgeTime;
    FMeetingHeadOn = true;
  }
  for (int i = 0; i < AView.CarCount && !FMeetingHeadOn; ++i) {
    const TSeenCar& c = AView.Cars[static_cast<size_t>(i)];
    if (std::abs(c.Side) > (c.Fellow ? kCarBeside : kPlayerBeside)) continue;
    if (std::abs(c.Ahead) < kCarAlongside) {
      const bool behind = c.Ahead > kLevel || (c.Ahead > -kLevel && (!c.Fellow || FCarID > c.Id));
      if (behind) {
        // Only a moving car is waited for: behind a standing one the driver would wait for ever.
        ABlocked = ABlocked || std::abs(c.Speed) > kCrawlSpeed;
        dodge(c);
      }
      continue;
    }
    const double gap = c.Fellow ? kGapBase + kGapPerSpeed * speed : kPlayerGapBase + kPlayerGapPerSpeed * speed;
    if (c.Ahead <= 0 || c.Ahead > gap) continue;
    if (c.Speed >= AView.Speed - kClosing) continue;
    // Held up by a moving car: wait behind it while passing; a standing one is only passed.
    ABlocked = ABlocked || (c.Ahead < (c.Fellow ? kGapBase : kPlayerGapBase) && c.Speed > kCrawlSpeed);
    dodge(c);
  }
}

glm::vec2 TComputerDriver::AimPoint(const TDriverView& AView, const TRacingLine& ALine, double AShift) const {
  // Straight at the waypoint once it is passed by without being reached, or when the car is
  // so far to the side of it that a point beyond it would lead past it out of reach.
  if (AView.PastTarget) return AView.TargetPoint;
  if (AView.ToGo < FSkill.LookAhead && std::abs(AView.Spot.Offset) > kWideOfWaypoint) return AView.TargetPoint;
  const double lookAhead = AView.OnRoad ? FSkill.LookAhead : kOffRoadLookAhead;
  glm::vec2 direction = AView.Spot.Direction;
  const glm::vec2 onLine = ALine.PointAt(AView.Spot.Distance + lookAhead, &direction);
  return onLine + RightOf(direction) * static_cast<float>(AShift);
}

double TComputerDriver::AllowedSpeed(const TDriverView& AView, const TRacingLine& ALine) const {
  // What still lets the car slow to each coming corner's speed in time.
  const double deceleration = AView.Deceleration * FSkill.BrakeTrust;
  double allowed = AView.MaxSpeed;
  int corners = 0;
  for (int k = 1; k <= ALine.Count() && corners < kCornersPlanned; ++k) {
    const int point = AView.Spot.Segment + k;
    const double ahead = ALine.Ahead(AView.Spot.Distance, ALine.PointDistance(point));
    if (ahead > kPlanReach) break;
    const double turn = ALine.TurnAngle(point);
    if (turn <= kStraightTurn) continue;
    ++corners;
    const double distance = std::max(0.0, ahead - FSkill.LookAhead / 2);
    const double cornerSpeed = FSkill.CornerSpeed * std::sqrt(90.0 / turn);
    allowed = std::min(allowed, std::sqrt(cornerSpeed * cornerSpeed + 2 * deceleration * distance));
  }
  return allowed;
}

const TSeenCar* TComputerDriver::WatchTangle(const TDriverView& AView) {
  const double dt = AView.DeltaTime;
  // Two computer cars overlapping are thrown back every frame and the bounce undoes whatever
  // both press, so they only part if one waits while the other drives out.
  const TSeenCar* tangled = nullptr;
  for (int i = 0; i < AView.CarCount && !tangled; ++i) {
    const TSeenCar& c = AView.Cars[static_cast<size_t>(i)];
    if (c.Fellow && c.Apart < kTangleReach) tangled = &c;
  }
  if (AView.ThrownBack) {
    FContactTime += dt;
    FSinceBounce = 0;
  } else {
    FSinceBounce += dt;
    if (FSinceBounce > kBounceGap) FContactTime = 0;
  }
  FUntangleTime = std::max(0.0, FUntangleTime - dt);
  // The one driving out is done once nothing throws it back; the one waiting once the other
  // has gone.
  // Nose to nose, the one backing away goes on until there is room to steer past.
  bool roomToPass = true;
  for (int i = 0; i < AView.CarCount && FHeadOnTangle; ++i) {
    const TSeenCar& c = AView.Cars[static_cast<size_t>(i)];
    if (c.Id == FTangledWith && c.Apart < kHeadOnRoom) roomToPass = false;
  }
  if (FUntangleGo && FSinceBounce > kFreeAfter && roomToPass) FUntangleTime = 0;
  if (!FUntangleGo && !tangled) FUntangleTime = 0;
  if (FUntangleTime <= 0 && FContactTime > kTangleAfter && tangled) {
    // Each car of the pair comes to the same verdict on its own: the one in front drives out
    // first, and the two swap at the same moments of the race clock they share, so a car
    // that cannot get out (a wall ahead) lets the other try. Nose to nose (on a stretch driven
    // both ways, or one car turned round) each would call the other in front along its own
    // way, so there the lower id goes first: both see the same ids and the same facing.
    const auto period = static_cast<int64_t>(FDrivenTime / kSwapPeriod);
    bool first = FCarID < tangled->Id;
    if (tangled->Facing > kHeadOnFacing) {
      const glm::vec2 rel = AView.Heading * static_cast<float>(tangled->Ahead) +
                            RightOf(AView.Heading) * static_cast<float>(tangled->Side);
      const double otherAhead = glm::dot(rel, AView.Spot.Direction);
      first = otherAhead < -kLevel || (otherAhead <= kLevel && FCarID < tangled->Id);
    }
    FUntangleGo = first == (period % 2 == 0);
    FHeadOnTangle = tangled->Facing <= kHeadOnFacing;
    FTangledWith = tangled->Id;
    FUntangleTime = static_cast<double>(period + 1) * kSwapPeriod - FDrivenTime;
    FContactTime = 0;
    FRecovery.Restart();
  }
  return tangled;
}

TDrivingPlan TComputerDriver::Decide(const TDriverView& AView, const TRacingLine& ALine) {
  TDrivingPlan plan;
  if (!AView.Racing) {
    FRecovery.Reset();
    FUntangleTime = 0;
    FContactTime = 0;
    FSpeedAfterPedals = 0;
    return plan;
  }
  const double dt = AView.DeltaTime;
  FDrivenTime += dt;
  if (!FLaneChosen) {
    // Each car keeps the place across the road it starts from, the pack drawn to the middle:
    // nobody crosses another's path off the grid.
    FLane = std::clamp(AView.Spot.Offset - kGridCentre, -kMaxLane, kMaxLane);
    FLaneChosen = true;
  }

  bool blocked = false;
  WatchTraffic(AView, ALine, blocked);
  FDodgeTime = std::max(0.0, FDodgeTime - dt);

  const TSeenCar* const tangled = WatchTangle(AView);

  // Headway, and what to do without it.
  TRecoveryInput watch;
  watch.DeltaTime = dt;
  watch.Target = AView.Target;
  watch.ToGo = AView.ToGo;
  watch.ObstacleSide = AView.ObstacleSide;
  const glm::vec2 lineAim = AimPoint(AView, ALine, 0);
  const glm::vec2 toLine = lineAim - AView.Position;
  const glm::vec2 right = RightOf(AView.Heading);
  watch.LineSide = Sign(glm::dot(toLine, right));
  watch.Paused = FUntangleTime > 0;
  const TRecoveryStep step = FRecovery.Step(watch);
  if (step.Order == TRecoveryOrder::PutBack) {
    plan.PutBack = true;
    FDodgeTime = 0;
    return plan;
  }
  if (FUntangleTime > 0 && !FUntangleGo) return plan;  // hands off: the car stands, the other moves

  // Where to steer: a point ahead on the line, in the driver's lane on straights (at a corner
  // the waypoint must be met closely), beside a car being passed, or past an obstacle.
  const double fade = std::clamp((FromCorner(ALine, AView.Spot, kLaneFadeStart + kLaneFadeLength) - kLaneFadeStart) /
                                     kLaneFadeLength,
                                 kCornerLane, 1.0);
  double shift = FDodgeTime > 0 ? FDodgeShift * std::max(fade, kCornerDodge) : FLane * fade;
  plan.Aim = AimPoint(AView, ALine, shift);
  if (step.Order == TRecoveryOrder::ReAim) plan.Aim = lineAim + right * static_cast<float>(step.Side * kReAimShift);
  const glm::vec2 toAim = plan.Aim - AView.Position;
  const double error = std::atan2(glm::dot(toAim, right), glm::dot(toAim, AView.Heading)) * kRadToDeg;

  if (step.Order == TRecoveryOrder::Reverse) {
    // Back out with the nose swinging away from the obstacle, so the way on passes beside it.
    const double lineError = std::atan2(glm::dot(toLine, right), glm::dot(toLine, AView.Heading)) * kRadToDeg;
    if (lineError * step.Side > -kReverseTurn) plan.Steer = step.Side > 0 ? 1 : -1;
    if (AView.Speed > -kReverseSpeed) plan.Pedal = -1;
    return plan;
  }
  // Steer only when the aim is further off than half a frame's turn, so the car does not weave.
  if (std::abs(error) > AView.SteerStep / 2) plan.Steer = error > 0 ? 1 : -1;

  if (FUntangleTime > 0) {
    // Caught in another car, the bounce's step back outweighs the pedal's push, so the car
    // moves against the pedal pressed; once clear the pedal works as usual. Either way it
    // moves away from the other car, whichever way it faces.
    const bool forward = !tangled || tangled->Ahead < 0;
    plan.Pedal = forward != AView.ThrownBack ? 1 : -1;
    return plan;
  }

  double allowed = AllowedSpeed(AView, ALine);
  if (std::abs(error) > kSlowTurnAngle) {
    // Far off the aim, slow down, and so much more as the aim is close: at more than the
    // turning circle allows the car circles round its aim for ever.
    const double turnRate = AView.SteerStep / dt / kRadToDeg;  // radians/s
    const double reach = glm::length(toAim);
    const double circling = turnRate * reach / (2 * std::sin(std::min(std::abs(error), 90.0) / kRadToDeg));
    allowed = std::min({allowed, kSlowTurnSpeed, std::max(circling, kCrawlSpeed)});
  }
  if (step.Order == TRecoveryOrder::ReAim) allowed = std::min(allowed, kReAimSpeed);
  if (FMeetingHeadOn) allowed = std::min(allowed, kHeadOnSpeed);
  const double speed = AView.Speed;
  if (blocked && speed > kCrawlSpeed) {
    plan.Pedal = -1;
  } else if (speed > allowed + kSpeedSlack) {
    plan.Pedal = -1;
  } else if (speed < allowed && !blocked) {
    plan.Pedal = 1;
  }
  return plan;
}

void ActOnPlan(const TGLCarGameWorld& AWorld, const TRacingLine& ALine, int32_t ACarID, const TDrivingPlan& APlan,
               const TDrivingCommandSink& ASink, double DeltaTime) {
  TGameCar* const car = AWorld.CarByID(ACarID);
  if (!car) return;
  if (APlan.PutBack) {
    // As racing games do: back on the racing line where the car has got to, so it neither
    // loses what it gained nor lands in the corner it was caught in (the line keeps clear of
    // every obstacle); a spot another car holds gives way to one a little further back.
    const glm::vec3 at = car->Root().Position();
    const int next = std::clamp(car->NextWaypoint, 0, std::max(ALine.WaypointCount() - 1, 0));
    double distance = ALine.Locate({at.x, at.z}, next).Distance;
    glm::vec2 direction(1.0f, 0.0f);
    glm::vec2 spot = ALine.PointAt(distance, &direction);
    for (int i = 0; i < kPutBackTries; ++i) {
      spot = ALine.PointAt(distance, &direction);
      bool free = true;
      for (int c = 0; c < AWorld.CarCount() && free; ++c) {
        const TGameCar* other = AWorld.CarByIndex(c);
        if (other == car) continue;
        const glm::vec3 p = other->Root().Position();
        free = glm::length(glm::vec2(p.x, p.z) - spot) >= kPutBackRoom;
      }
      if (free) break;
      distance -= kPutBackStep;
    }
    const float y = car->Root().Position().y;
    car->GetPosition().SetVector({spot.x, y, spot.y});
    car->GetDirection().SetVector({direction.x, 0.0f, direction.y});
    car->FSpeed = 0;
    return;
  }
  if (APlan.Pedal != 0) ASink(ACarID, APlan.Pedal > 0 ? kDriveAccelerate : kDriveBrake, DeltaTime);
  if (APlan.Steer != 0) ASink(ACarID, APlan.Steer > 0 ? kDriveSteerRight : kDriveSteerLeft, DeltaTime);
}

}  // namespace velmora
