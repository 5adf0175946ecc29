#include "game/ghost_car.h"

#include "scene/nodes.h"

namespace velmora {

namespace {

// A pale see-through blue: the player's own car is solid blue.
constexpr glm::vec4 kGhostBody{0.6f, 0.8f, 1.0f, 0.35f};
constexpr glm::vec4 kGhostWheels{0.2f, 0.2f, 0.3f, 0.35f};

void AddPart(TSceneNode& root, float w, float h, float d, const glm::vec3& at, const glm::vec4& colour) {
  auto* cube = root.AddNewChild<TCube>();
  cube->CubeWidth = w;
  cube->CubeHeight = h;
  cube->CubeDepth = d;
  cube->SetPosition(at);
  cube->Material.SetColour(colour);
  cube->Material.BlendingMode = TBlendingMode::bmTransparency;
  cube->Material.NoZWrite = true;
}

}  // namespace

TGhostCar::TGhostCar(TSceneNode& AParent) : FRoot(AParent.AddNewChild<TDummyCube>()) {
  // The car's body and wheel bars, as the world builds a car.
  AddPart(*FRoot, 3, 1.5f, 6, {0, 0, 0}, kGhostBody);
  AddPart(*FRoot, 4, 1, 1, {0, 0, 1}, kGhostWheels);
  AddPart(*FRoot, 4, 1, 1.4f, {0, 0, -2}, kGhostWheels);
  FRoot->Visible = false;
}

TGhostCar::~TGhostCar() = default;

void TGhostCar::Show(const TGhostPose& APose) {
  FRoot->SetPosition({APose.PosX, APose.PosY, APose.PosZ});
  FRoot->SetDirection({APose.DirX, APose.DirY, APose.DirZ});
  FRoot->Visible = true;
}

void TGhostCar::Hide() { FRoot->Visible = false; }

bool TGhostCar::Shown() const { return FRoot->Visible; }

}  // namespace velmora
