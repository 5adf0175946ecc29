#include "world/waypoint.h"

#include "scene/collision_behaviour.h"
#include "scene/material.h"
#include "world/race_world.h"

namespace velmora {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kLampGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kLampRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kLampOff{0.752941f, 0.752941f, 0.752941f, 1.0f};
constexpr glm::vec4 kArrowActive{0.62352f, 0.372549f, 0.623529f, 1.0f};
constexpr glm::vec4 kArrowInactive{0.9f, 0.91f, 0.98f, 1.0f};

// The arrow bobs between these heights (units above the waypoint's root) at this speed.
constexpr float kArrowLowest = 40.0f;
constexpr float kArrowHighest = 65.0f;
constexpr double kArrowSpeed = 50.0;  // units/s
// The whole waypoint floats this far above the ground it was placed on.
constexpr float kWaypointLift = 50.0f;  // units

TCylinder* AddPost(TSceneNode& parent, const glm::vec3& position) {
  TCylinder* post = parent.AddNewChild<TCylinder>();
  post->Height = 40;
  post->TopRadius = 3;
  post->BottomRadius = 3;
  post->SetPosition(position);
  return post;
}

}  // namespace

TGameWayPoint::TGameWayPoint(TGLCarGameWorld* AWorld) : TGameObject(AWorld, TGameObjectKind::WayPoint) {
  IsGoalLine = false;
  Active = false;
  FArrowDescending = true;
  GridSide = 0;

  FMarker = AddCube(*FRoot, 5, 5, 5, {0, 40, 0});

  FArrow = FRoot->AddNewChild<TArrowLine>();
  FArrow->Height = 20;
  FArrow->TopRadius = 5;
  FArrow->BottomRadius = 5;
  FArrow->TopArrowHeadHeight = 15;
  FArrow->TopArrowHeadRadius = 15;
  FArrow->BottomArrowHeadHeight = 20;
  FArrow->BottomArrowHeadRadius = 20;
  FArrow->SetPosition({0, 50, 0});
  // One change, so the orientation rule sees straight down and not some half-written vector.
  FArrow->SetDirection({0, -1, 0});

  Index = 0;
  FMarker->Material.FrontProperties.Diffuse = kWhite;
  FMarker->Visible = false;
  UpdateArrowColour();

  FBanner = AddCube(*FRoot, 124, 30, 8, {0, 0, 0});
  if (FWorld && FWorld->MaterialLibrary) {
    SetLibMaterial(FBanner->Material, FWorld->MaterialLibrary, "GoalLine", true);
  } else {
    FBanner->Material.SetColour(kWhite);
  }
  FPost1 = AddPost(*FRoot, {-56, -35, 0});
  FPost2 = AddPost(*FRoot, {56, -35, 0});
  for (size_t i = 0; i < FLamps.size(); ++i) {
    const float n = static_cast<float>(i + 1);
    FLamps[i] = AddCube(*FRoot, 8, 8, 5, {30 - 10 * n, -20, -1.5f});
  }

  SetGoalLine(IsGoalLine);
  UpdateLamps();
  FollowGround(-1);
  FRoot->SetPositionCoordinate(1, FRoot->Position().y + kWaypointLift);
}

TGameWayPoint::~TGameWayPoint() = default;

void TGameWayPoint::PropagateTag() {
  FPost1->Tag = FRoot->Tag;
  FPost2->Tag = FRoot->Tag;
}

void TGameWayPoint::SetGoalLine(bool Value) {
  IsGoalLine = Value;
  FBanner->Visible = Value;
  FPost1->Visible = Value;
  FPost2->Visible = Value;
  for (TCube* lamp : FLamps) lamp->Visible = Value;
  // Only a visible gate may stop a car; the posts never move, so their bodies are static.
  for (TCylinder* post : {FPost1, FPost2}) {
    if (Value) {
      post->AddCollision(FWorld ? FWorld->CollisionManager : nullptr, TCollisionBoundingMode::cbmFaces)
          ->SetStatic(true);
    } else {
      post->RemoveCollision();
    }
  }
}

void TGameWayPoint::SetAcrossRoadAlongX(bool Value) {
  FAcrossRoadAlongX = Value;
  FRoot->SetTurnAngle(Value ? 90.0f : 0.0f);
  // The posts' static bodies were indexed where the posts stood before.
  if (IsGoalLine) {
    SetGoalLine(false);
    SetGoalLine(true);
  }
}

void TGameWayPoint::SetActive(bool Value) {
  Active = Value;
  UpdateArrowColour();
}

void TGameWayPoint::UpdateArrowColour() {
  FArrow->Material.FrontProperties.Diffuse = Active ? kArrowActive : kArrowInactive;
}

void TGameWayPoint::UpdateLamps() {
  // Runs for every waypoint every frame: colour writes only, nothing that allocates.
  if (IsGoalLine && FWorld) {
    switch (FWorld->RaceState()) {
      case RS_Running:
        for (TCube* lamp : FLamps) lamp->Material.FrontProperties.Diffuse = kLampGreen;
        break;
      case RS_Idle:
      case RS_Finished:
        // Every other lamp red: the gate is closed.
        for (size_t i = 0; i < FLamps.size(); ++i) {
          FLamps[i]->Material.FrontProperties.Diffuse = i % 2 == 0 ? kLampRed : kLampOff;
        }
        break;
      case RS_CountDown: {
        // One more red lamp for every second left, lit from lamp 5 toward lamp 1.
        const int32_t s = FWorld->CountDownSeconds();
        for (size_t i = 0; i < FLamps.size(); ++i) {
          const int32_t lampNumber = static_cast<int32_t>(i) + 1;
          FLamps[i]->Material.FrontProperties.Diffuse = s > 6 - lampNumber ? kLampRed : kLampOff;
        }
        break;
      }
    }
  }
  UpdateArrowColour();
}

void TGameWayPoint::Advance(double DeltaTime) {
  TGameObject::Advance(DeltaTime);
  const float y = FArrow->Position().y;
  if (y > kArrowHighest && !FArrowDescending) FArrowDescending = true;
  if (y < kArrowLowest && FArrowDescending) FArrowDescending = false;
  const double step = kArrowSpeed * DeltaTime;
  FArrow->SetPositionCoordinate(1, static_cast<float>(FArrowDescending ? y - step : y + step));
}

}  // namespace velmora
