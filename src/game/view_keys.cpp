#include "game/view_keys.h"

#include "common/string_convert.h"
#include "game/chase_camera.h"
#include "game/day_night.h"
#include "scene/camera.h"
#include "scene/lens_flare.h"
#include "scene/material.h"
#include "scene/nodes.h"
#include "scene/sky_dome.h"
#include "scene/terrain_renderer.h"
#include "scene/viewer_buffer.h"

namespace velmora {
namespace {

// Each press of a step key changes its value by this factor, up or down.
constexpr double kStepDown = 0.8;
constexpr double kStepUp = 1.2;
constexpr double kViewStep = 1.2;

// How far the keys may push the level of detail and the view distance. A press is refused
// when the value is already past its bound, so the last step may overshoot it a little.
constexpr int kFinestCLOD = 20;
constexpr int kCoarsestCLOD = 1000;
constexpr float kNearestQuality = 40.0f;     // scene units
constexpr float kFarthestQuality = 1000.0f;  // scene units
constexpr float kNearestView = 300.0f;       // scene units
constexpr float kFarthestView = 2000.0f;     // scene units

constexpr char UpperCase(char key) {
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
}

int StepLevel(int value, double factor) { return RoundHalfEven(value * factor); }
float StepLevel(float value, double factor) {
  return static_cast<float>(RoundHalfEven(value * factor));
}

// The view distance and the fog move together, so the far clipping plane stays hidden in fog.
void ScaleViewDistance(const TViewState& view, bool farther) {
  const auto scale = [farther](float& value) {
    value = static_cast<float>(farther ? value * kViewStep : value / kViewStep);
  };
  scale(view.Camera.DepthOfView);
  scale(view.ViewerBuffer.FogEnd);
  scale(view.ViewerBuffer.FogStart);
}

}  // namespace

bool TViewKeys::KeyPress(char key) {
  TTerrainRenderer& terrain = FView.Terrain;
  switch (UpperCase(key)) {
    case '*':
      if (terrain.CLODPrecision > kFinestCLOD) {
        terrain.CLODPrecision = StepLevel(terrain.CLODPrecision, kStepDown);
      }
      return true;
    case '/':
      if (terrain.CLODPrecision < kCoarsestCLOD) {
        terrain.CLODPrecision = StepLevel(terrain.CLODPrecision, kStepUp);
      }
      return true;
    case '+':
      if (FView.Camera.DepthOfView < kFarthestView) ScaleViewDistance(FView, true);
      return true;
    case '-':
      if (FView.Camera.DepthOfView > kNearestView) ScaleViewDistance(FView, false);
      return true;
    case '8':
      if (terrain.QualityDistance > kNearestQuality) {
        terrain.QualityDistance = StepLevel(terrain.QualityDistance, kStepDown);
      }
      return true;
    case '9':
      if (terrain.QualityDistance < kFarthestQuality) {
        terrain.QualityDistance = StepLevel(terrain.QualityDistance, kStepUp);
      }
      return true;
    case 'C':
      FView.ChaseCamera.NextCameraMode();
      return true;
    case 'D':
      if (IsNight()) SwitchToDay(FView);
      return true;
    case 'N':
      if (!IsNight()) SwitchToNight(FView);
      return true;
    case 'L':
      // A flare without the sun in the sky would glare at nothing.
      FView.GLLensFlare.Visible = !FView.GLLensFlare.Visible && FView.SPSun.Visible;
      return true;
    case 'W': {
      TPolygonMode& mode = FView.Ground.Material.FrontProperties.PolygonMode;
      mode = mode == TPolygonMode::pmLines ? TPolygonMode::pmFill : TPolygonMode::pmLines;
      return true;
    }
    case 'Y':
      FView.SkyDome.Twinkle = !FView.SkyDome.Twinkle;
      return true;
    default:
      return false;
  }
}

bool TViewKeys::IsNight() const { return velmora::IsNight(FView.SkyDome); }

}  // namespace velmora
