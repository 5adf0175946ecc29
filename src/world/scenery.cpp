#include "world/scenery.h"

#include "scene/collision_behaviour.h"
#include "scene/material.h"
#include "world/race_world.h"

namespace velmora {

namespace {

constexpr glm::vec4 kRoofColour{0.3f, 0.3f, 0.3f, 1.0f};
constexpr glm::vec4 kTrunkColour{0.647059f, 0.164706f, 0.164706f, 1.0f};
constexpr glm::vec4 kCrownColour{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kRoadColour{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kShopColour{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPumpColour{1.0f, 1.0f, 1.0f, 1.0f};

constexpr float kStoreyHeight = 20.0f;  // units an extra floor adds to an apartment block

TCollisionManager* Collisions(const TGLCarGameWorld* world) { return world ? world->CollisionManager : nullptr; }

const TMaterialLibrary* Materials(const TGLCarGameWorld* world) { return world ? world->MaterialLibrary : nullptr; }

// Scenery never moves, so its bodies are static: the collision manager can index them once.
void MakeSolid(TSceneNode& node, const TGLCarGameWorld* world, TCollisionBoundingMode mode) {
  node.AddCollision(Collisions(world), mode)->SetStatic(true);
}

}  // namespace

// --- TGameBuilding ---

TGameBuilding::TGameBuilding(TGLCarGameWorld* AWorld) : TGameObject(AWorld, TGameObjectKind::Scenery) {
  FWalls = AddCube(*FRoot, 90, 20, 90, {0, -2, 0});
  SetLibMaterial(FWalls->Material, Materials(FWorld), "tiiliseina2", true);
  MakeSolid(*FWalls, FWorld, TCollisionBoundingMode::cbmFaces);

  FRoof = AddCube(*FRoot, 96, 1.5f, 96, {0, 8.5f, 0});
  FRoof->Material.FrontProperties.Diffuse = kRoofColour;
}

TGameBuilding::~TGameBuilding() = default;

void TGameBuilding::PropagateTag() { FWalls->Tag = FRoot->Tag; }

// --- TGameBuildingKerrostalo ---

TGameBuildingKerrostalo::TGameBuildingKerrostalo(TGLCarGameWorld* AWorld)
    : TGameObject(AWorld, TGameObjectKind::Scenery) {
  FFloorCount = 0;
  // The walls stand one unit into the ground, so a sloping lot shows no gap under them.
  FWalls = AddCube(*FRoot, 90, kStoreyHeight, 90, {0, kStoreyHeight / 2 - 1, 0});
  SetLibMaterial(FWalls->Material, Materials(FWorld), "tiiliseina3", true);
  MakeSolid(*FWalls, FWorld, TCollisionBoundingMode::cbmFaces);

  FRoof = AddCube(*FRoot, 96, 1.5f, 96, {0, FWalls->Position().y + FWalls->CubeHeight / 2, 0});
  FRoof->Material.FrontProperties.Diffuse = kRoofColour;
}

TGameBuildingKerrostalo::~TGameBuildingKerrostalo() = default;

void TGameBuildingKerrostalo::PropagateTag() {
  // The extra floors keep tag 0: a hit on them counts as a hit on no object.
  FWalls->Tag = FRoot->Tag;
  FRoof->Tag = FRoot->Tag;
}

void TGameBuildingKerrostalo::AddFloor() {
  FFloorCount += 1;
  const float rise = kStoreyHeight * static_cast<float>(FFloorCount);
  TCube* floor = AddCube(*FWalls, 90, kStoreyHeight, 90, {0, rise, 0});
  SetLibMaterial(floor->Material, Materials(FWorld), "tiiliseina3", true);
  MakeSolid(*floor, FWorld, TCollisionBoundingMode::cbmFaces);
  FRoof->SetPositionCoordinate(1, FWalls->Position().y + FWalls->CubeHeight / 2 + rise);
}

// --- TGameTree ---

TGameTree::TGameTree(TGLCarGameWorld* AWorld) : TGameObject(AWorld, TGameObjectKind::Scenery) {
  FTrunk = AddCube(*FRoot, 1.5f, 11, 1.5f, {0, 4.5f, 0});
  FTrunk->Material.FrontProperties.Diffuse = kTrunkColour;
  MakeSolid(*FTrunk, FWorld, TCollisionBoundingMode::cbmFaces);

  // Four ever wider layers from the top down make the crown of a spruce.
  FCrown1 = AddCube(*FTrunk, 3, 1.5f, 3, {0, 5.5f, 0});
  FCrown2 = AddCube(*FTrunk, 5, 1.5f, 5, {0, 3, 0});
  FCrown3 = AddCube(*FTrunk, 7, 1.5f, 7, {0, 0.5f, 0});
  FCrown4 = AddCube(*FTrunk, 9, 1.5f, 9, {0, -2, 0});
  for (TCube* crown : {FCrown1, FCrown2, FCrown3, FCrown4}) {
    crown->Material.FrontProperties.Diffuse = kCrownColour;
    MakeSolid(*crown, FWorld, TCollisionBoundingMode::cbmFaces);
  }
}

TGameTree::~TGameTree() = default;

void TGameTree::PropagateTag() {
  for (TCube* node : {FTrunk, FCrown1, FCrown2, FCrown3, FCrown4}) node->Tag = FRoot->Tag;
}

// --- TGameRoad ---

TGameRoad::TGameRoad(TGLCarGameWorld* AWorld) : TGameObject(AWorld, TGameObjectKind::Road) {
  // A little over the 100-unit grid, so neighbouring tiles overlap and leave no seam.
  FPlane = FRoot->AddNewChild<TPlane>();
  FPlane->Width = 105;
  FPlane->Height = 105;
  FPlane->SetPitchAngle(90);  // the plane's normal points up: the tile lies flat
  FPlane->SingleQuad = false;  // finer lighting from the car's headlights

  if (FWorld && FWorld->RoadHeight < kHeightUnsetLimit) {
    FRoot->SetPositionCoordinate(1, static_cast<float>(FWorld->RoadHeight));
  }

  FPlane->Material.FrontProperties.Diffuse = kRoadColour;
  MakeSolid(*FPlane, FWorld, TCollisionBoundingMode::cbmCube);
}

TGameRoad::~TGameRoad() = default;

void TGameRoad::PropagateTag() { FPlane->Tag = FRoot->Tag; }

void TGameRoad::SetAngle(double Angle) { FRoot->SetTurnAngle(static_cast<float>(Angle)); }

// --- TGameFuelStation ---

TGameFuelStation::TGameFuelStation(TGLCarGameWorld* AWorld) : TGameObject(AWorld, TGameObjectKind::Scenery) {
  FShop = AddCube(*FRoot, 40, 20, 40, {0, -2, 0});
  FShop->Material.FrontProperties.Diffuse = kShopColour;
  MakeSolid(*FShop, FWorld, TCollisionBoundingMode::cbmFaces);

  FCanopy = AddCube(*FRoot, 46, 1.5f, 50, {0, 8.5f, 3});
  FCanopy->Material.FrontProperties.Diffuse = kRoofColour;

  FPump1 = AddCube(*FRoot, 5, 10, 5, {8, -2, 36});
  FPump1->Material.FrontProperties.Diffuse = kPumpColour;
  MakeSolid(*FPump1, FWorld, TCollisionBoundingMode::cbmFaces);

  FPump2 = AddCube(*FRoot, 5, 10, 5, {-11, -2, 36});
  FPump2->Material.FrontProperties.Diffuse = kPumpColour;
  MakeSolid(*FPump2, FWorld, TCollisionBoundingMode::cbmFaces);
}

TGameFuelStation::~TGameFuelStation() = default;

void TGameFuelStation::PropagateTag() {
  for (TCube* node : {FShop, FPump1, FPump2}) node->Tag = FRoot->Tag;
}

}  // namespace velmora
