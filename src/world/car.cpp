/*
 * Builds the car bodies from cubes, cylinders and lights under one root node and keeps each car's
 * lap record. The wagon and van let the sedan's constructor build its parts first, then reshape
 * them and set their own driving figures. CheckWaypoint moves NextWaypoint along the chain and
 * times laps at waypoint 0; GetState and SetState carry the lap figures to and from the network
 * snapshot.
 */
#include "world/car.h"

#include <algorithm>
#include <cmath>

#include "common/clock.h"
#include "scene/collision_manager.h"
#include "world/race_world.h"

namespace velmora {

namespace {
constexpr int kBrakeSample = 2;
constexpr int kEngineSample = 3;
constexpr float kWaypointReach = 50.0f;  // units in the ground plane

}  // namespace

TGameCar::TGameCar(TGLCarGameWorld* AWorld) : TGameObject(AWorld, TGameObjectKind::Car) {
  MarkRoadContact();
  TCollisionManager* collisions = FWorld ? FWorld->CollisionManager : nullptr;

  FBody = AddCube(*FRoot, 3, 1.5f, 6, {0, 0, 0});
  FBody->Material.FrontProperties.Diffuse = {0, 0, 1, 1};
  FBody->AddCollision(collisions, TCollisionBoundingMode::cbmCube);

  FTopLight = FBody->AddNewChild<TLightSource>();
  FTopLight->SetPosition({0, 10, 0});
  FTopLight->SetPitchAngle(0);

  FFrontWheels = AddCube(*FRoot, 4, 1, 1, {0, 0, 1});
  FFrontWheels->Material.FrontProperties.Diffuse = {0, 0, 0, 1};
  FRearWheels = AddCube(*FRoot, 4, 1, 1.4f, {0, 0, -2});
  FRearWheels->Material.FrontProperties.Diffuse = {0, 0, 0, 1};

  // The lamps lie along the body: pitched 90° from the cylinder's upright default.
  FHeadlamp1 = FRoot->AddNewChild<TCylinder>();
  FHeadlamp1->Height = 1;
  FHeadlamp1->TopRadius = FHeadlamp1->BottomRadius = 0.4f;
  FHeadlamp1->SetPosition({0.9f, 0, 2.51f});
  FHeadlamp1->SetPitchAngle(90);
  FHeadlamp2 = FRoot->AddNewChild<TCylinder>();
  FHeadlamp2->Height = 1;
  FHeadlamp2->TopRadius = FHeadlamp2->BottomRadius = 0.4f;
  FHeadlamp2->SetPosition({-0.9f, 0, 2.51f});
  FHeadlamp2->SetPitchAngle(90);

  // The lamps are pitched, so their axis toward the car's front is their local -Y.
  FHeadlight1 = FHeadlamp1->AddNewChild<TLightSource>();
  FHeadlight1->SpotCutOff = 50;
  FHeadlight1->SpotDirection = {0, -1, 0};
  FHeadlight2 = FHeadlamp2->AddNewChild<TLightSource>();
  FHeadlight2->SpotCutOff = 50;
  FHeadlight2->SpotDirection = {0, -1, 0};

  FSurface = 2;
  NextWaypoint = 0;
}

// The nodes hang under the root, which the base destructor frees with all of them.
TGameCar::~TGameCar() = default;

// The body carries the collision cube, so it needs the root's tag too; this must run again
// whenever the root's tag changes.
void TGameCar::PropagateTag() { FBody->Tag = FRoot->Tag; }

double TGameCar::BestLap() const {
  // Starting from kNoLapTime makes an empty list return "no lap yet" without a special case.
  double best = kNoLapTime;
  for (const double t : LapTimes) {
    if (t < best) best = t;
  }
  return best;
}

double TGameCar::LastLap() const { return LapTimes.empty() ? kNoLapTime : LapTimes.back(); }

void TGameCar::ResetLaps() {
  LapTimes.clear();
  // Zero makes the next pass of waypoint 0 start the clock instead of recording a lap.
  LapStartTime = 0;
  NextWaypoint = 0;
}

void TGameCar::LeaveRoad() {
  // Drops the fixed ground height along with the surface code; LastRoadContact stays, still
  // telling when the road was last touched.
  FFixedGroundY = kHeightUnset;
  FSurface = 4;
}

void TGameCar::MarkRoadContact() {
  LastRoadContact = FWorld ? static_cast<int32_t>(FWorld->Now()) : 0;
}

void TGameCar::GetState(TCarState& State) {
  TGameObject::GetState(State);
  State.LapCount = static_cast<float>(LapTimes.size());
  State.BestLap = static_cast<float>(BestLap());
  // Without a lap the field keeps what the caller had in it, 0 in a fresh record, whereas BestLap
  // then carries kNoLapTime.
  if (!LapTimes.empty()) State.LastLap = static_cast<float>(LapTimes.back());
}

void TGameCar::SetState(const TCarState& State) {
  TGameObject::SetState(State);
  // A lap count from the wire is only trusted up to what a race can hold; a hostile or
  // broken record must not make the car allocate without bound.
  constexpr double kMaxLaps = 100000;
  // NaN and infinity count as 0 laps. The list only grows here: with 2 laps held and 3 received,
  // one entry is appended and then takes LastLap; a lower count removes nothing.
  const double wanted = std::isfinite(State.LapCount) ? std::min<double>(State.LapCount, kMaxLaps) : 0;
  while (static_cast<double>(LapTimes.size()) < wanted) LapTimes.push_back(0);
  if (!LapTimes.empty()) LapTimes.back() = State.LastLap;
}

void TGameCar::StartBrakeSound() { PlaySound(FRearWheels, kBrakeSample, 1.0f, 100, false); }

void TGameCar::RefreshEngineSound() {
  // Rises linearly with speed: 100 at standstill, 150 at full forward speed. In reverse it drops
  // below 100, so a car doing -200 with a forward limit of 500 gets 80.
  const double p = 100.0 - ((FMaxForwardSpeed - FSpeed) / FMaxForwardSpeed) * 50.0 + 50.0;
  PlaySound(FFrontWheels, kEngineSample, 1.0f, p, true);
}

void TGameCar::CheckWaypoint() {
  if (!FWorld) return;
  const double d = FWorld->DistanceToWaypoint(this, NextWaypoint);
  // A distance of -1 means there is nothing to reach. The negated comparison also turns away NaN,
  // which would slip through a plain >= test.
  if (d == -1 || !(std::abs(d) < kWaypointReach)) return;
  if (NextWaypoint == FWorld->LastWaypointIndex()) {
    NextWaypoint = 0;
  } else {
    if (NextWaypoint == 0) {
      const uint32_t now = FWorld->Now();
      // The first pass only starts the clock; later passes end one lap and begin the next at the
      // same tick. Starting at 5000 and passing again at 47000 stores 42000 ms and reports 42.0
      // seconds.
      if (LapStartTime != 0) {
        // Tick counts wrap after 49.7 days; the unsigned difference stays right across it.
        const uint32_t elapsed = now - static_cast<uint32_t>(LapStartTime);
        LapTimes.push_back(static_cast<double>(elapsed));
        LapStartTime = now;
        if (OnLapTime) OnLapTime(this, static_cast<float>(LastLap() / 1000.0));
      } else {
        LapStartTime = now;
      }
    }
    NextWaypoint = NextWaypoint + 1;
  }
  // Runs after NextWaypoint has moved on, while OnLapTime above is called with it still at 0.
  DoWaypointPassed();
}

TGameCarWagon::TGameCarWagon(TGLCarGameWorld* AWorld) : TGameCar(AWorld) {
  FBody->CubeDepth = 5;
  FBody->CubeHeight = 2;
  FBody->SetPositionCoordinate(2, -3);
  FBody->Material.FrontProperties.Diffuse = {1, 1, 0, 1};

  FCab = AddCube(*FRoot, 3, 1, 3, {0, -0.25f, 1});
  FCab->Material.FrontProperties.Diffuse = {1, 1, 0, 1};
  FCab->AddCollision(FWorld ? FWorld->CollisionManager : nullptr, TCollisionBoundingMode::cbmCube);

  FFrontWheels->CubeHeight = 0.45f;
  FRearWheels->CubeHeight = 0.45f;
  FRearWheels->SetPositionCoordinate(2, -3);

  FAcceleration = 220;
  FTurnRate = 180;
  FBrakeDeceleration = 400;
  FReverseAcceleration = 150;
  FMaxForwardSpeed = 500;
  FMaxReverseSpeed = 200;
}

TGameCarWagon::~TGameCarWagon() = default;

void TGameCarWagon::PropagateTag() {
  // The cab has a collision cube of its own, so it is tagged as well as the body.
  TGameCar::PropagateTag();
  FCab->Tag = FRoot->Tag;
}

TGameCarVan::TGameCarVan(TGLCarGameWorld* AWorld) : TGameCar(AWorld) {
  FBody->CubeWidth = 4;
  FBody->CubeHeight = 2;
  FBody->CubeDepth = 8;
  FBody->Material.FrontProperties.Diffuse = {0, 1, 0, 1};
  FFrontWheels->CubeWidth = 5;
  FRearWheels->CubeWidth = 5;
  FRearWheels->SetPositionCoordinate(2, -3);

  FAcceleration = 200;
  FTurnRate = 150;
  FBrakeDeceleration = 300;
  FReverseAcceleration = 100;
  FMaxForwardSpeed = 500;
  FMaxReverseSpeed = 200;
}

}  // namespace velmora
