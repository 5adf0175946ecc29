#include "platform/application.h"

#include <stdexcept>

#include "common/clock.h"
#include "common/error_handler.h"
#include "game/main_window.h"
#include "net/network_module.h"
#include "platform/error_reporting.h"
#include "platform/screenshot.h"
#include "platform/sdl_window.h"
#include "render/camera_view.h"
#include "render/scene_renderer.h"

namespace velmora {

namespace {
// The size the window was designed at, in pixels of drawable area.
constexpr int kClientWidth = 631;
constexpr int kClientHeight = 758;

// Until the camera follows the local car, the view looks down at where the cars appear.
TCameraView FixedCamera() {
  TCameraView camera;
  camera.Position = {60.0f, 140.0f, 80.0f};
  camera.Target = {10.0f, 30.0f, -40.0f};
  camera.Up = {0.0f, 1.0f, 0.0f};
  camera.FieldOfView = 45.0f;
  camera.NearPlane = 1.0f;
  camera.FarPlane = 5000.0f;
  return camera;
}
}  // namespace

TApplication::TApplication() : FHooks(ReadTestHooks()) {
  // Errors before the window exists still need to reach the player.
  InstallErrorReporting(nullptr, "Velmora", FHooks.ErrorsToStderr);
}

TApplication::~TApplication() {
  dm.reset();
  frmMain.reset();
  FRenderer.reset();
  // The handler points at the window; errors from here on go to the default handler.
  SetErrorHandler({});
  FWindow.reset();
}

void TApplication::CreateMainWindow() {
  FWindow = std::make_unique<TSdlWindow>(Title, kClientWidth, kClientHeight);
  InstallErrorReporting(FWindow->Handle(), Title, FHooks.ErrorsToStderr);
  FRenderer = std::make_unique<TSceneRenderer>();
  frmMain = std::make_unique<TfrmMain>(SystemClock());
  Guarded([this] { frmMain->FormCreate(); });
  // The ground is built once, from the terrain FormCreate settled on.
  Guarded([this] { FRenderer->SetGround(frmMain->Terrain()); });
}

void TApplication::CreateNetworkModule() {
  Guarded([this] { dm = std::make_unique<Tdm>(SystemClock(), nullptr); });
}

int TApplication::Run() {
  if (!frmMain) throw std::logic_error("TApplication::Run before CreateMainWindow");
  Guarded([this] { frmMain->FormShow(); });
  RunLoop();
  if (!FHooks.ScreenshotFile.empty()) {
    // The last frame shown was already swapped away; draw it again to read it back.
    Guarded([this] {
      DrawFrame();
      int width = 0, height = 0;
      FWindow->DrawableSize(width, height);
      SaveScreenshot(FHooks.ScreenshotFile, width, height);
    });
  }
  Guarded([this] { frmMain->FormDestroy(); });
  return 0;
}

void TApplication::RunLoop() {
  const IClock& clock = frmMain->Clock();
  const double start = clock.Seconds();  // s
  double last = start;                   // s
  while (FEvents.Pump()) {
    const double now = clock.Seconds();
    const double deltaTime = now - last;  // s
    last = now;
    Guarded([this, deltaTime] { frmMain->GLCadencer1Progress(deltaTime); });
    Guarded([this] { DrawFrame(); });
    FWindow->SwapBuffers();
    // Each timer handler guards itself (see TfrmMain).
    frmMain->Timers.PollAll();
    if (FHooks.ExitAfterSeconds && now - start >= *FHooks.ExitAfterSeconds) break;
  }
}

void TApplication::DrawFrame() {
  TCameraView camera = FixedCamera();
  FWindow->DrawableSize(camera.ViewportWidth, camera.ViewportHeight);
  FRenderer->BackgroundColour = frmMain->Buffer.BackgroundColor;
  FRenderer->Render(frmMain->GLScene1, camera);
  frmMain->FrameRendered(FRenderer->LastTriangleCount());
}

}  // namespace velmora
