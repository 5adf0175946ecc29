#include "game/ghost_car.h"

#include "game/race_order.h"
#include "scene/hud_text.h"
#include "scene/nodes.h"

namespace velmora {

namespace {

// Light and see-through, and unlit: lit, it was a dark slate box on the dark road by day and
// dark blue by night. The player's own car is solid blue.
constexpr glm::vec4 kGhostBody{0.75f, 0.9f, 1.0f, 0.4f};
constexpr glm::vec4 kGhostWheels{0.55f, 0.6f, 0.7f, 0.4f};
// Its edges in near-white, so its shape shows over snow as well as over the road.
constexpr glm::vec4 kGhostOutline{0.95f, 1.0f, 1.0f, 0.85f};
constexpr float kOutlineThickness = 0.12f;  // scene units
// The body, as the world builds a car (scene units).
constexpr glm::vec3 kBodySize{3.0f, 1.5f, 6.0f};
// The label: the ghost's own light blue on a dark band, which reads over sunlit snow and the
// night's road alike.
constexpr glm::vec4 kLabelText{0.8f, 0.93f, 1.0f, 1.0f};
constexpr glm::vec4 kLabelBand{0.0f, 0.0f, 0.0f, 0.55f};
constexpr float kLabelAboveRoof = 1.0f;  // scene units
constexpr float kLabelGap = 4.0f;        // pixels between the point and the text

TCube* AddPart(TSceneNode& root, const glm::vec3& size, const glm::vec3& at, const glm::vec4& colour) {
  auto* cube = root.AddNewChild<TCube>();
  cube->CubeWidth = size.x;
  cube->CubeHeight = size.y;
  cube->CubeDepth = size.z;
  cube->SetPosition(at);
  cube->Material.SetColour(colour);
  cube->Material.BlendingMode = TBlendingMode::bmTransparency;
  cube->Material.NoZWrite = true;
  cube->Material.NoLighting = true;
  return cube;
}

// The body's twelve edges as thin bars.
void AddOutline(TSceneNode& root) {
  const glm::vec3 h = kBodySize / 2.0f;
  const float t = kOutlineThickness;
  for (const float a : {-1.0f, 1.0f}) {
    for (const float b : {-1.0f, 1.0f}) {
      AddPart(root, {kBodySize.x, t, t}, {0, a * h.y, b * h.z}, kGhostOutline);
      AddPart(root, {t, kBodySize.y, t}, {a * h.x, 0, b * h.z}, kGhostOutline);
      AddPart(root, {t, t, kBodySize.z}, {a * h.x, b * h.y, 0}, kGhostOutline);
    }
  }
}

}  // namespace

std::string GhostLabelText(const double ALapSeconds) {
  if (!(ALapSeconds > 0.0)) return "Best lap";
  return "Best lap " + FormatRaceTime(ALapSeconds * 1000.0);
}

TGhostCar::TGhostCar(TSceneNode& AParent) : FRoot(AParent.AddNewChild<TDummyCube>()), FLabel(nullptr) {
  // The car's body and wheel bars, as the world builds a car.
  AddPart(*FRoot, kBodySize, {0, 0, 0}, kGhostBody);
  AddPart(*FRoot, {4, 1, 1}, {0, 0, 1}, kGhostWheels);
  AddPart(*FRoot, {4, 1, 1.4f}, {0, 0, -2}, kGhostWheels);
  AddOutline(*FRoot);
  FLabel = FRoot->AddNewChild<THUDText>();
  FLabel->ModulateColor = kLabelText;
  FLabel->BandColor = kLabelBand;
  FLabel->TextPosition = {0.0f, kLabelGap};
  FRoot->Visible = false;
}

TGhostCar::~TGhostCar() = default;

void TGhostCar::Show(const TGhostPose& APose, const std::string& ALabel) {
  FRoot->SetPosition({APose.PosX, APose.PosY, APose.PosZ});
  // Straight up whatever the car's lean: a label reads level.
  FLabel->WorldAnchor = glm::vec3(APose.PosX, APose.PosY + kBodySize.y / 2.0f + kLabelAboveRoof, APose.PosZ);
  FLabel->Text = ALabel;
  FRoot->SetDirection({APose.DirX, APose.DirY, APose.DirZ});
  FRoot->Visible = true;
}

void TGhostCar::Hide() { FRoot->Visible = false; }

bool TGhostCar::Shown() const { return FRoot->Visible; }

}  // namespace velmora
