#pragma once
#include <cstdint>
#include <functional>

#include "scene/nodes.h"
#include "world/car_state.h"

namespace velmora {

class TGLCarGameWorld;
class TGameObject;
class TGameCar;
class TGameWayPoint;

// What kind of object this is, known from the start of construction (so that ground
// following done inside a constructor already treats a road tile as a road).
enum class TGameObjectKind : uint8_t { Generic, Car, Road, WayPoint, Scenery, StartLights };

// An unset height (FFixedGroundY, RoadHeight): any value at or above this means "none".
constexpr double kHeightUnsetLimit = 3.4e38;
constexpr double kHeightUnset = 1.7e308;

using TNotifyEvent = std::function<void(TGameObject* Sender)>;

// The common base of everything the race world places in the scene: a root node with the
// object's nodes below it, an id, the shared motion model, ground following and sounds.
class TGameObject {
 public:
  explicit TGameObject(TGLCarGameWorld* AWorld) : TGameObject(AWorld, TGameObjectKind::Generic) {}
  virtual ~TGameObject();
  TGameObject(const TGameObject&) = delete;
  TGameObject& operator=(const TGameObject&) = delete;

  // --- identity ---
  int32_t GetId() const { return Tag; }
  void SetId(int32_t Value);
  TGLCarGameWorld* World() const { return FWorld; }
  TGameObjectKind Kind() const { return FKind; }
  TGameCar* AsCar();
  // The world lets this object's pedals act now (needs a world).
  bool PedalsWork();
  TGameWayPoint* AsWayPoint();
  bool IsRoad() const { return FKind == TGameObjectKind::Road; }
  // Roads, scenery and start lights never move by themselves: while they stand, a step would
  // change nothing, and a course has thousands of them.
  bool NeedsStep() const {
    return FSpeed != 0 || (FKind != TGameObjectKind::Road && FKind != TGameObjectKind::Scenery &&
                           FKind != TGameObjectKind::StartLights);
  }
  TDummyCube& Root() const { return *FRoot; }

  // Live handles on the root's vectors: writing through them moves or turns the object.
  TCoordinates GetPosition() { return FRoot->GetPosition(); }
  TCoordinates GetDirection() { return FRoot->GetDirection(); }
  TCoordinates GetUp() { return FRoot->GetUp(); }

  // --- behaviour ---
  virtual void PropagateTag() {}
  virtual void Accelerate(double DeltaTime);
  virtual void Brake(double DeltaTime);
  virtual void TurnBy(double Amount, double DeltaTime);
  virtual void Steer(bool Right, double DeltaTime);
  virtual void GetState(TCarState& State);
  virtual void SetState(const TCarState& State);
  virtual void Advance(double DeltaTime);

  // Grip of a surface class; 1 stands for this object's own surface.
  double GripFactor(uint8_t Surface) const;
  void PlaySound(TSceneNode* Target, int SampleIndex, float Volume, double FrequencyPercent, bool Looping);
  // -1 places the object on the ground without falling.
  void FollowGround(double FallTime);
  void DoWaypointPassed();

  TNotifyEvent OnWaypointPassed;

  // The object's id, also written into the tags of its root and collision nodes.
  int32_t Tag = 0;

  // Motion state and constants: speeds in units/s, accelerations in units/s², turns in °/s.
  double FHeightAboveGround = 2.0;
  double FSpeed = 0.0;
  double FAcceleration = 260.0;
  double FTurnRate = 200.0;
  double FBrakeDeceleration = 300.0;
  double FReverseAcceleration = 220.0;
  double FMaxForwardSpeed = 500.0;
  double FMaxReverseSpeed = 200.0;
  double FFriction = 100.0;
  double FReverseFriction = 100.0;
  double FSlideThreshold = 150.0;
  double FSlideRate = 40.0;
  double FFixedGroundY = kHeightUnset;
  uint8_t FSurface = 0;
  double FSoundTimer = 0.0;  // seconds since the engine sound was refreshed

 protected:
  TGameObject(TGLCarGameWorld* AWorld, TGameObjectKind AKind);

  TGLCarGameWorld* FWorld;
  TDummyCube* FRoot;  // owned by the scene tree; freed by this object's destructor

 private:
  TGameObjectKind FKind;
};

}  // namespace velmora
