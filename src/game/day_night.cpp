#include "game/day_night.h"

#include <cstddef>
#include <glm/vec4.hpp>

#include "game/view_state.h"
#include "scene/lens_flare.h"
#include "scene/nodes.h"
#include "scene/sky_dome.h"
#include "scene/viewer_buffer.h"

namespace velmora {
namespace {

// A colour of 0..255 components, opaque.
constexpr glm::vec4 Rgb(int red, int green, int blue) {
  return {red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f};
}

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDayZenith{0.13725f, 0.13725f, 0.55686f, 1.0f};

// The sky is built with two bands, horizon (0) and zenith (1); a sky missing one keeps
// what it has instead of growing bands of default angles.
void SetBand(TSkyDome& sky, std::size_t band, const glm::vec4& start, const glm::vec4& stop) {
  if (band >= sky.Bands.size()) return;
  sky.Bands[band].StopColor = stop;
  sky.Bands[band].StartColor = start;
}

}  // namespace

bool IsNight(const TSkyDome& sky) { return !sky.Stars.empty(); }

void SwitchToNight(const TViewState& view) {
  TSkyDome& sky = view.SkyDome;
  SetBand(sky, 1, Rgb(0, 0, 8), Rgb(0, 0, 16));
  SetBand(sky, 0, Rgb(0, 0, 0), Rgb(0, 0, 8));
  sky.Changed();
  // Mostly white stars, with a few tinted red, blue and yellow.
  sky.AddRandomStars(700, Rgb(255, 255, 255), true);
  sky.AddRandomStars(100, Rgb(255, 200, 200), true);
  sky.AddRandomStars(100, Rgb(200, 200, 255), true);
  sky.AddRandomStars(100, Rgb(255, 255, 200), true);

  TViewerBuffer& buffer = view.ViewerBuffer;
  buffer.BackgroundColor = kBlack;
  buffer.FogColor = kBlack;
  // A start behind the eye fogs even what is next to the car a little: it fades into the dark.
  buffer.FogStart = -buffer.FogStart;

  view.SPMoon.Visible = true;
  view.SPSun.Visible = false;
  view.GLLensFlare.Visible = false;
}

void SwitchToDay(const TViewState& view) {
  TSkyDome& sky = view.SkyDome;
  SetBand(sky, 1, kBlue, kDayZenith);
  SetBand(sky, 0, kWhite, kBlue);
  sky.Changed();
  sky.ClearStars();

  TViewerBuffer& buffer = view.ViewerBuffer;
  buffer.BackgroundColor = kWhite;
  buffer.FogColor = kWhite;
  buffer.FogStart = 0.0f;  // scene units: by day the fog starts at the eye

  view.SPMoon.Visible = false;
  view.SPSun.Visible = true;
}

}  // namespace velmora
