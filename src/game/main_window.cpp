#include "game/main_window.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/data_folder.h"
#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/settings.h"
#include "world/collision_response.h"
#include "world/race_step.h"
#include "game/race_keeping.h"
#include "game/window_course_sharing.h"
#include "net/network_module.h"
#include "replay/storage_warning.h"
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
// The chase camera covers the share 20 × dt of its way to the goal, so at this frame length it
// arrives in one frame. A longer frame (a stall, a window being dragged) would carry it past the
// goal and set it swinging, and past 0.1 s each frame would throw it further off than the last,
// until it flies away. Capping the camera's step changes nothing for frames up to 1/20 s and
// makes any longer one arrive exactly. The world still gets the frame's true length.
constexpr double kMaxCameraStep = 0.05;  // s
constexpr float kCameraClearance = 20.0f;  // scene units above the ground for a camera with no car

// Every timer handler reports its own errors, as every other event does: the timer
// machinery is not built for handlers that throw.
void SetGuardedHandler(TTimer& timer, std::function<void()> handler) {
  timer.SetOnTimer([handler = std::move(handler)] { Guarded(handler); });
}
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
  CourseSharing = std::make_unique<TWindowCourseSharing>(*this);
  FRemoteCars = std::make_unique<TRemoteCarDrawing>(Clock);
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
  GLCarGameWorld1.LapTimeEvent = [this](TGameCar* Sender, float ALapTime) {
    GLCarGameWorld1LapTimeEvent(Sender, ALapTime);
  };
  GLCarGameWorld1.OnCountDownEvent = [this](int32_t ASecondsLeft) { GLCarGameWorld1CountDownEvent(ASecondsLeft); };
  GLCarGameWorld1.OnRaceStateChange = [this](TRaceState ARaceState) {
    GLCarGameWorld1RaceStateChange(ARaceState);
  };
  // The world starts running, and says so to its handler before FormCreate has made the
  // message list: the handler has nowhere to show it yet and lets it pass.
  Guarded([this] { GLCarGameWorld1.SetRaceState(RS_Running); });

  FComputerDriverSink = [this](int32_t ACarID, uint8_t ACommand, double ADeltaTime) {
    ControlCar(ACarID, ACommand, ADeltaTime);
  };

  CollisionManager1.OnCollision = [this](TSceneNode* object1, TSceneNode* object2) {
    CollisionManager1Collision(GLCarGameWorld1, object1, object2);
  };

  SetGuardedHandler(tmrUpdateFPS, [this] { tmrUpdateFPSTimer(); });
  SetGuardedHandler(tmrUpdate, [this] { tmrUpdateTimer(); });
  SetGuardedHandler(tmrSound, [this] { tmrSoundTimer(); });
  SetGuardedHandler(tmrSelectCar, [this] { tmrSelectCarTimer(); });
  SetGuardedHandler(tmrResetStartCountdown, [this] { tmrResetStartCountdownTimer(); });
  for (TTimer* timer : {&tmrUpdateFPS, &tmrUpdate, &tmrSound, &tmrSelectCar, &tmrResetStartCountdown}) {
    Timers.Add(*timer);
  }
  FFrameCountStart = FClock.Seconds();
}

TfrmMain::~TfrmMain() = default;

// An asset that cannot be loaded is reported by name and start-up goes on without it, so the
// menu always opens.
void TfrmMain::FormCreate() {
  ReadControlSet();
  FMessages = std::make_unique<std::vector<std::string>>();
  if (!Controls.LoadProblem().empty()) AddMessage(Controls.LoadProblem());
  FChaseCamera.FCameraMode = 0;
  FChaseCamera.FCameraPosTarget = {0.0f, 0.0f, 0.0f};
  FChaseCamera.FCameraDirTarget = {0.0f, 0.0f, 1.0f};
  SetLocalCar(0);
  ReceivedStateCount = 0;
  FChaseCamera.FCameraInit = true;
  SetChatInput(false);
  // The course, the terrain and the sounds are all named relative to the data folder.
  // A missing folder shows up as missing files, reported where they are opened.
  std::error_code ignored;
  std::filesystem::current_path(DataFolder(), ignored);
  LoadAssets();
  Buffer.BackgroundColor = {1.0f, 1.0f, 1.0f, 1.0f};
  ShowMenu(true);
  // The buttons show the no-game state from the first frame, whatever happens in FormShow.
  UpdateMenuButtons();
  LayoutForms();
}

void TfrmMain::FormShow() {
  if (dm) dm->World = &GLCarGameWorld1;
  // A course that cannot be read is reported and leaves the world empty: no car is placed,
  // and Start Local Game says why it cannot start. The menu and the network work as ever.
  FRaceKeeping = std::make_unique<TRaceKeeping>(*this);
  // The course named on the command line, else the one chosen last, else the default; one
  // that cannot be raced any more (a player's file deleted) gives way to the default.
  const std::string chosen = StartCourse.empty() ? ChosenCourseFile() : StartCourse;
  if (!LoadCourse(chosen) && chosen != kCourseFileName) LoadCourse(kCourseFileName);
  if (!FCourseLoaded) FCourseFile = kCourseFileName;
  if (!ReplayToOpen.empty()) Guarded([this] { FRaceKeeping->StartViewing(ReplayToOpen); });
  if (!FCourseLoaded) {
    // With no car to follow, the camera stays where the scene put it, which on most terrains
    // is under the ground: the menu would stand over the ground's underside.
    LiftCameraAboveGround();
  }
  ConnectNetworkEvents();
  ConnectCourseSharing();
  UpdateMenuButtons();
  // Once, and the game plays on: settings, records and replays would otherwise vanish unseen.
  if (const std::string warning = CurrentStorageWarning(); !warning.empty()) AddMessage(warning);
  if (!StartCourse.empty() && FCourseLoaded && FCourseFile == StartCourse) GLbtnStartLocalGameButtonClick();
}

void TfrmMain::FormDestroy() {
  tmrUpdateFPS.SetEnabled(false);
  FMessages.reset();
  TerrainRenderer1.HeightDataSource = nullptr;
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
  FFrameSkips.Pass();
  // The knock a pad feels is the speed the local car lost to this step's collisions.
  const TGameCar* const local = GLCarGameWorld1.CarByID(LocalCarID);
  const double speedBefore = local ? local->FSpeed : 0.0;  // units/s
  StepRace(GLCarGameWorld1, deltaTime, [this, local, speedBefore](double dt) {
    if (local && Rumble && GameMode() != kGameModeNone) {
      if (const std::optional<TRumble> knock = TRumbleCues::Impact(speedBefore, local->FSpeed)) Rumble(*knock);
    }
    // The platform redraws the view after the frame.
    UpdateCamera(std::min(dt, kMaxCameraStep));
    const bool playing = GameMode() != kGameModeNone;
    if (playing && !CourseWaiting() && (!HasFocus || HasFocus())) {
      if (PollDriving) {
        DriveLocalCar(PollDriving(), dt);
      } else {
        DriveLocalCar(PollInput ? PollInput() : TInputStates{}, dt);
      }
      const bool tabDown = IsTabDown && IsTabDown();
      ShowResults(tabDown || GLCarGameWorld1.RaceState() == RS_Finished);
    }
    DriveComputerCars(dt);
  });
  FRemoteCars->Draw(GLCarGameWorld1, LocalCarID);
  ObserveRaceEnd();
  UpdateSelectCarCountdown();
  UpdateRaceDisplay();
  if (FRaceKeeping) FRaceKeeping->Frame(deltaTime);
  ServiceCourseSharing();
  ServiceCourseListing();
  UpdateCourseMap();
}

void TfrmMain::ViewResized(int Width, int Height) {
  ViewWidth = Width;
  ViewHeight = Height;
}

void TfrmMain::UpdateCamera(double DeltaTime) {
  if (GLCamera1) FChaseCamera.UpdateCamera(*GLCamera1, GLCarGameWorld1, LocalCarID, DeltaTime);
}

void TfrmMain::LiftCameraAboveGround() {
  if (!GLCamera1) return;
  const glm::vec3 p = GLCamera1->Position();
  const float lowest = TerrainRenderer1.InterpolatedHeight(p) + kCameraClearance;
  if (p.y < lowest) GLCamera1->SetPosition({p.x, lowest, p.z});
}

void TfrmMain::NextCameraMode() { FChaseCamera.NextCameraMode(); }

void TfrmMain::FrameRendered(int32_t TriangleCount) {
  ++FFrameCount;
  FFrameSkips.Drawn();
  FLastTriangleCount = TriangleCount;
}

void TfrmMain::tmrUpdateFPSTimer() {
  const double now = FClock.Seconds();
  const double elapsed = now - FFrameCountStart;  // s
  const double framesPerSecond = elapsed > 0.0 ? FFrameCount / elapsed : 0.0;
  if (HUDTxtFPS) HUDTxtFPS->Text = FrameRateText(framesPerSecond, FLastTriangleCount, FFrameSkips.Skipped());
  FFrameSkips.Restart();
  FFrameCount = 0;
  FFrameCountStart = now;
  LayoutForms();
  AgeMessages();
}

}  // namespace velmora
