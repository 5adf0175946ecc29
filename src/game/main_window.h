#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/timer.h"
#include "scene/collision_manager.h"
#include "scene/material.h"
#include "scene/scene.h"
#include "scene/sound_library.h"
#include "scene/bitmap_height_data.h"
#include "scene/terrain_renderer.h"
#include "world/race_world.h"

namespace velmora {

// "59.8 FPS - 12288": frames per second with one decimal in the player's own decimal
// separator, then the triangle count of the last frame.
std::string FormatFrameRateText(double FramesPerSecond, int32_t TriangleCount);

// The main window's logic without the window: it owns everything the race world borrows and
// answers the window's events. The platform layer owns the real window and calls in here,
// each call wrapped in Guarded() so an error reaches the error handler and the game goes on.
class TfrmMain {
 public:
  // Everything time-dependent (the world's tick count, the timers, the frame rate) reads
  // this clock; the game passes the system clock, tests a TManualClock.
  explicit TfrmMain(const IClock& Clock);
  ~TfrmMain();
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // --- events, called by the platform ---
  void FormCreate();
  void FormShow();
  void FormDestroy();
  // One frame of deltaTime seconds; the platform redraws the view after it.
  void GLCadencer1Progress(double deltaTime);
  void tmrUpdateFPSTimer();
  // The platform reports every frame it has drawn, with the triangles it took.
  void FrameRendered(int32_t TriangleCount);

  // --- actions ---
  void SpawnCar();
  void SetLocalCar(int32_t ACarID);
  void ReadControlSet();

  // The ground under everything; the renderer draws it and the world's objects stand on it.
  // Flat at height 0 until FormCreate has loaded the heightmap.
  const TTerrainRenderer& Terrain() const { return FTerrain; }
  const IClock& Clock() const { return FClock; }

 private:
  const IClock& FClock;
  std::unique_ptr<TBitmapHeightData> FHeightData;
  TTerrainRenderer FTerrain;

 public:
  // Declared before the world, so the world (whose objects hang in the scene and register
  // with the collision manager) is destroyed first.
  TScene GLScene1;
  TCollisionManager CollisionManager1;
  TMaterialLibrary GLMaterialLibrary1;
  TSoundLibrary GLSoundLibrary;
  TGLCarGameWorld GLCarGameWorld1;

  // Polled by the platform once per pass of its loop.
  TTimerList Timers;
  TTimer tmrUpdateFPS;

  // Red, green, blue, alpha in 0..1: what the view clears to.
  glm::vec4 BackgroundColour{0.0f, 0.0f, 0.0f, 1.0f};
  std::string HUDTxtFPS;
  int32_t LocalCarID = -1;
  int32_t ReceivedStateCount = 0;
  int32_t FControlSet = 0;
  std::vector<std::string> FMessages;

 private:
  int32_t FFrameCount = 0;         // frames drawn since the frame-rate text was last updated
  double FFrameCountStart = 0.0;   // s, the clock's Seconds() when counting began
  int32_t FLastTriangleCount = 0;  // of the last frame drawn
};

}  // namespace velmora
