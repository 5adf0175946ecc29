#include "game/main_window.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/settings.h"
#include "common/string_convert.h"
#include "game/collision_response.h"
#include "world/car.h"

namespace velmora {

namespace {
constexpr double kRoadHeight = 33.0;          // scene units
constexpr int32_t kNumOfLaps = 10;
constexpr uint32_t kFrameRateInterval = 1000;  // ms
// Where the first car appears when there is none to line up behind: above the course's
// start, so it drops onto whatever lies below.
constexpr glm::vec3 kFirstSpawnPosition{10.0f, 100.0f, -40.0f};
constexpr float kSpawnSpacing = 50.0f;  // scene units along Z between spawned cars
}  // namespace

std::string FormatFrameRateText(double FramesPerSecond, int32_t TriangleCount) {
  return FormatFixed(FramesPerSecond, 1) + " FPS - " + std::to_string(TriangleCount);
}

TfrmMain::TfrmMain(const IClock& Clock)
    : FClock(Clock),
      tmrUpdateFPS(Clock, kFrameRateInterval, true),
      tmrUpdate(Clock, 100, true),
      tmrSound(Clock, 3000, true),
      tmrSelectCar(Clock, 5000, false),
      tmrResetStartCountdown(Clock, 10000, false) {
  BuildScene();
  GLCarGameWorld1.GLScene = &GLScene1;
  GLCarGameWorld1.CollisionManager = &CollisionManager1;
  GLCarGameWorld1.TerrainRenderer = &TerrainRenderer1;
  GLCarGameWorld1.MaterialLibrary = &GLMaterialLibrary1;
  GLCarGameWorld1.GLSoundLibrary = &GLSoundLibrary;
  GLCarGameWorld1.Clock = &FClock;
  GLCarGameWorld1.RoadHeight = kRoadHeight;
  GLCarGameWorld1.NumOfLaps = kNumOfLaps;
  GLCarGameWorld1.LocalPlayerCarID = -1;
  GLCarGameWorld1.SetRaceState(RS_Running);

  CollisionManager1.OnCollision = [this](TSceneNode* object1, TSceneNode* object2) {
    CollisionManager1Collision(GLCarGameWorld1, object1, object2);
  };

  // The timer machinery is not built for handlers that throw, so each handler reports its
  // own errors, the way every other event does.
  tmrUpdateFPS.SetOnTimer([this] { Guarded([this] { tmrUpdateFPSTimer(); }); });
  Timers.Add(tmrUpdateFPS);
  FFrameCountStart = FClock.Seconds();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate() {
  ReadControlSet();
  FMessages = std::make_unique<std::vector<std::string>>();
  SetLocalCar(0);
  ReceivedStateCount = 0;
  // The course, the terrain and the sounds are all named relative to the data folder.
  // A missing folder shows up as missing files, reported where they are opened.
  std::error_code ignored;
  std::filesystem::current_path(ProgramFolder() + "data", ignored);
  GLBitmapHDS1 = std::make_unique<TBitmapHeightData>("terrain2.bmp");
  TerrainRenderer1.HeightDataSource = GLBitmapHDS1.get();
  Buffer.BackgroundColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

void TfrmMain::FormShow() {
  // A course that cannot be read ends the show here: the error goes to the handler and no
  // car is placed on an empty world.
  GLCarGameWorld1.LoadMap("map1.dat");
  SpawnCar();
}

void TfrmMain::FormDestroy() {
  tmrUpdateFPS.SetEnabled(false);
  FMessages.reset();
}

void TfrmMain::SetLocalCar(int32_t ACarID) {
  LocalCarID = ACarID;
  GLCarGameWorld1.LocalPlayerCarID = ACarID;
}

void TfrmMain::SpawnCar() {
  auto car = std::make_unique<TGameCar>(&GLCarGameWorld1);
  glm::vec3 start = kFirstSpawnPosition;
  if (const TGameCar* first = GLCarGameWorld1.CarByIndex(0)) {
    start = first->Root().Position();
    start.z -= kSpawnSpacing;
  }
  car->GetPosition().SetVector(start);
  const TGameObject* added = GLCarGameWorld1.AddObject(std::move(car));
  if (GLCarGameWorld1.CarCount() == 1) SetLocalCar(added->GetId());
}

void TfrmMain::GLCadencer1Progress(double deltaTime) {
  GLCarGameWorld1.ExpireRoadContacts();
  CollisionManager1.CheckCollisions();
  // The camera and the player's controls will act here, between the collisions and the step.
  GLCarGameWorld1.Progress(deltaTime);
  GLCarGameWorld1.FollowGround(deltaTime);
}

void TfrmMain::ViewResized(int Width, int Height) {
  ViewWidth = Width;
  ViewHeight = Height;
}

void TfrmMain::UpdateCamera(double DeltaTime) {
  if (GLCamera1) FChaseCamera.UpdateCamera(*GLCamera1, GLCarGameWorld1, LocalCarID, DeltaTime);
}

void TfrmMain::NextCameraMode() { FChaseCamera.NextCameraMode(); }

void TfrmMain::FrameRendered(int32_t TriangleCount) {
  ++FFrameCount;
  FLastTriangleCount = TriangleCount;
}

void TfrmMain::tmrUpdateFPSTimer() {
  const double now = FClock.Seconds();
  const double elapsed = now - FFrameCountStart;  // s
  const double framesPerSecond = elapsed > 0.0 ? FFrameCount / elapsed : 0.0;
  if (HUDTxtFPS) HUDTxtFPS->Text = FormatFrameRateText(framesPerSecond, FLastTriangleCount);
  FFrameCount = 0;
  FFrameCountStart = now;
}

}  // namespace velmora
