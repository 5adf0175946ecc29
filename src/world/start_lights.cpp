/*
 * Builds a roadside post as a chain of child nodes, root to pole to housing to lamps, so that
 * placing the root places the whole post.
 */
#include "world/start_lights.h"

#include "scene/collision_behaviour.h"
#include "world/race_world.h"

namespace velmora {

namespace {

constexpr glm::vec4 kPoleColour{0.7f, 0.7f, 0.7f, 1.0f};
constexpr glm::vec4 kHousingColour{0.5f, 0.5f, 0.5f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

TCube* AddColouredCube(TSceneNode& parent, float width, float height, float depth, const glm::vec3& position,
                       const glm::vec4& colour) {
  TCube* cube = AddCube(parent, width, height, depth, position);
  cube->Material.SetColour(colour);
  return cube;
}

}  // namespace

TGameStartStopLights::TGameStartStopLights(TGLCarGameWorld* AWorld)
    : TGameObject(AWorld, TGameObjectKind::StartLights) {
  FPole = AddColouredCube(*FRoot, 1.5f, 15, 1.5f, {0, 0, 0}, kPoleColour);
  // The housing and lamps get no body, so only the pole can be hit.
  FPole->AddCollision(FWorld ? FWorld->CollisionManager : nullptr, TCollisionBoundingMode::cbmFaces)
      ->SetStatic(true);
  FHousing = AddColouredCube(*FPole, 3, 5, 3, {0, 8, 0}, kHousingColour);
  // Each lamp is 4 deep in a housing 3 deep, so it stands out half a unit at front and back.
  FRedLamp = AddColouredCube(*FHousing, 1, 1, 4, {0, 1.5f, 0}, kRed);
  FYellowLamp = AddColouredCube(*FHousing, 1, 1, 4, {0, 0, 0}, kYellow);
  FGreenLamp = AddColouredCube(*FHousing, 1, 1, 4, {0, -1.5f, 0}, kGreen);
  // The post is roadside decoration: the race's real lights are the goal line's lamps.
  FRedLamp->Visible = false;
  FYellowLamp->Visible = false;
  FGreenLamp->Visible = false;
}

TGameStartStopLights::~TGameStartStopLights() = default;

// Only the pole can be touched, so it alone needs the root's tag to tell which object was hit.
void TGameStartStopLights::PropagateTag() { FPole->Tag = FRoot->Tag; }

}  // namespace velmora
