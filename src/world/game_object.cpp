#include "world/game_object.h"

#include <algorithm>
#include <cmath>

#include "common/random.h"
#include "common/string_convert.h"
#include "scene/scene.h"
#include "scene/sound_emitter.h"
#include "scene/sound_library.h"
#include "scene/terrain_height.h"
#include "world/car.h"
#include "world/race_world.h"
#include "world/waypoint.h"

namespace velmora {

namespace {
constexpr double kFallSpeed = 50.0;       // units/s an object sinks toward the ground
constexpr double kSampleRate = 22050.0;   // Hz, the rate that 100 % frequency stands for
}  // namespace

TGameObject::TGameObject(TGLCarGameWorld* AWorld, TGameObjectKind AKind) : FWorld(AWorld), FKind(AKind) {
  if (FWorld && FWorld->GLScene) {
    FRoot = FWorld->GLScene->Objects().AddNewChild<TDummyCube>();
  } else {
    // Without a scene the root hangs nowhere; this object owns it through the destructor.
    FRoot = std::make_unique<TDummyCube>().release();
  }
  if (FWorld) RandomizeFrom(*FWorld->Clock);
  FollowGround(-1);
}

TGameObject::~TGameObject() {
  if (FRoot->Parent()) {
    FRoot->Free();
  } else {
    std::unique_ptr<TDummyCube> orphan(FRoot);
  }
}

TGameCar* TGameObject::AsCar() {
  return FKind == TGameObjectKind::Car ? static_cast<TGameCar*>(this) : nullptr;
}

TGameWayPoint* TGameObject::AsWayPoint() {
  return FKind == TGameObjectKind::WayPoint ? static_cast<TGameWayPoint*>(this) : nullptr;
}

void TGameObject::SetId(int32_t Value) {
  Tag = Value;
  FRoot->Tag = Value;
  PropagateTag();
}

double TGameObject::GripFactor(uint8_t Surface) const {
  const uint8_t s = Surface == 1 ? FSurface : Surface;
  switch (s) {
    case 2: return 1.0;
    case 3: return 0.4;
    case 4: return 0.7;
    case 5: return 0.8;
    case 6: return 0.9;
    default: return 0.5;
  }
}

bool TGameObject::PedalsWork() {
  const TGameCar* car = AsCar();
  return car ? FWorld->PedalsWork(*car) : FWorld->RaceEnabled();
}

void TGameObject::Accelerate(double DeltaTime) {
  if (!FWorld || !PedalsWork()) return;
  FSpeed = FSpeed + GripFactor(1) * (FAcceleration * DeltaTime);
}

void TGameObject::Brake(double DeltaTime) {
  if (!FWorld || !PedalsWork()) return;
  const double g = GripFactor(1);
  if (FSpeed > 0) {
    FSpeed = FSpeed - g * (FBrakeDeceleration * DeltaTime);
    if (TGameCar* car = AsCar()) car->StartBrakeSound();
  } else {
    FSpeed = FSpeed - g * (FReverseAcceleration * DeltaTime);
  }
}

void TGameObject::TurnBy(double Amount, double DeltaTime) {
  FRoot->Turn(static_cast<float>(Amount * DeltaTime * FTurnRate * GripFactor(1)));
}

void TGameObject::Steer(bool Right, double DeltaTime) {
  const double s = Right ? 1.0 : -1.0;
  const double e = std::max(0.0, std::abs(FSpeed) - FSlideThreshold);
  // The weakening would reach 0 at a speed of 1150 and flip the steering past it (and the
  // slide divides by it). No car's top speed comes near, but the controls run before the
  // speed cap, so one long frame at full throttle can; it bottoms out at 650 instead.
  constexpr double kMinSteerFactor = 0.5;
  const double k = std::max(kMinSteerFactor, (1000.0 - e) / 1000.0);
  if (k < 1.0) {
    // Above the slide speed the car drifts sideways, whichever way it steers.
    const glm::vec3 d = FRoot->Direction();
    glm::vec3 p = FRoot->Position();
    p.x = static_cast<float>(p.x - d.z * FSlideRate * DeltaTime / k);
    p.z = static_cast<float>(p.z - d.x * FSlideRate * DeltaTime / k);
    FRoot->SetPosition(p);
  }
  FRoot->Turn(static_cast<float>(s * DeltaTime * FTurnRate * GripFactor(1) * k));
}

void TGameObject::GetState(TCarState& State) {
  const glm::vec3 p = FRoot->Position();
  const glm::vec3 d = FRoot->Direction();
  State.PosX = p.x;
  State.PosY = p.y;
  State.PosZ = p.z;
  State.DirX = d.x;
  State.DirY = d.y;
  State.DirZ = d.z;
  State.Speed = static_cast<float>(FSpeed);
  State.CarId = 0;
  State.LapCount = 0;
  State.BestLap = 0;
  State.LastLap = 0;
}

void TGameObject::SetState(const TCarState& State) {
  // Written one coordinate at a time: each direction write is a change of its own.
  FRoot->SetPositionCoordinate(0, State.PosX);
  FRoot->SetPositionCoordinate(1, State.PosY);
  FRoot->SetPositionCoordinate(2, State.PosZ);
  FRoot->SetDirectionCoordinate(0, State.DirX);
  FRoot->SetDirectionCoordinate(1, State.DirY);
  FRoot->SetDirectionCoordinate(2, State.DirZ);
  FSpeed = State.Speed;
}

void TGameObject::Advance(double DeltaTime) {
  const double g = GripFactor(1);
  if (FSpeed > g * FMaxForwardSpeed) FSpeed = g * FMaxForwardSpeed;
  if (FSpeed < -(g * FMaxReverseSpeed)) FSpeed = -(g * FMaxReverseSpeed);
  if (FSpeed > g * FFriction) {
    FSpeed = FSpeed - FFriction * DeltaTime / g;
  } else if (FSpeed < -(g * FReverseFriction)) {
    FSpeed = FSpeed + FReverseFriction * DeltaTime / g;
  }
  FRoot->Move(static_cast<float>(FSpeed * DeltaTime));

  TGameCar* car = AsCar();
  if (car) car->CheckWaypoint();
  if (car && FSoundTimer >= 0.5) {
    FSoundTimer = 0;
    car->RefreshEngineSound();
  } else {
    FSoundTimer = FSoundTimer + DeltaTime;
  }
}

void TGameObject::FollowGround(double FallTime) {
  const auto terrainHeight = [this]() -> double {
    const ITerrainHeight* terrain = FWorld ? FWorld->TerrainRenderer : nullptr;
    return terrain ? terrain->InterpolatedHeight(FRoot->Position()) : 0.0;
  };
  glm::vec3 p = FRoot->Position();
  if (IsRoad()) {
    const double roadHeight = FWorld ? FWorld->RoadHeight : kHeightUnset;
    p.y = static_cast<float>(roadHeight < kHeightUnsetLimit ? roadHeight : terrainHeight() + FHeightAboveGround);
  } else if (FFixedGroundY < kHeightUnsetLimit) {
    p.y = static_cast<float>(FFixedGroundY);
  } else {
    double y = p.y;
    if (FallTime != -1) y = y - FallTime * kFallSpeed;
    p.y = static_cast<float>(std::max(y, terrainHeight() + FHeightAboveGround));
  }
  FRoot->SetPosition(p);
}

void TGameObject::PlaySound(TSceneNode* Target, int SampleIndex, float Volume, double FrequencyPercent,
                            bool Looping) {
  if (!Target || !FWorld || !FWorld->SoundManager || !FWorld->GLSoundLibrary) return;
  ISoundManager& manager = *FWorld->SoundManager;
  if (!manager.Active()) return;
  const TSoundSample* sample = FWorld->GLSoundLibrary->Samples(SampleIndex);
  if (!sample) return;  // a missing sound file must not take the race down with it
  ISoundEmitter& emitter = EnsureSoundEmitter(*Target, manager);
  TSoundSource& source = emitter.Source;
  source.SoundLibrary = FWorld->GLSoundLibrary;
  source.SoundName = sample->Name;
  source.Volume = Volume;
  source.MinDistance = 100;
  source.MaxDistance = 10000;
  if (Looping) source.NbLoops = 2;
  if (FrequencyPercent != 100) source.Frequency = RoundHalfEven(FrequencyPercent / 100.0 * kSampleRate);
  // Source settings apply when playback starts, so a loop is restarted to take a new pitch.
  if (Looping && emitter.Playing()) emitter.SetPlaying(false);
  emitter.SetPlaying(true);
}

void TGameObject::DoWaypointPassed() {
  if (OnWaypointPassed) OnWaypointPassed(this);
}

}  // namespace velmora
