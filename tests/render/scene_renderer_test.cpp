#include "render/scene_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "gl_test_context.h"
#include "render_scene_fixture.h"
#include "scene/gui.h"
#include "scene/hud_text.h"
#include "scene/lens_flare.h"
#include "scene/picture.h"
#include "scene_target.h"

namespace velmora {
namespace {

using tests::kTestBackground;
using tests::TPixels;
using tests::TRenderScene;
using tests::TSceneTarget;

constexpr int kSize = 96;  // pixels: the test views are square

struct TRgb {
  int R, G, B;
};

TRgb At(const TPixels& pixels, int x, int y) {
  const uint8_t* p = pixels.At(x, y);
  return {p[0], p[1], p[2]};
}

TRgb Expected(const glm::vec4& colour) {
  return {static_cast<int>(std::lround(colour.r * 255)), static_cast<int>(std::lround(colour.g * 255)),
          static_cast<int>(std::lround(colour.b * 255))};
}

bool Near(const TRgb& a, const TRgb& b, int tolerance = 3) {
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

::testing::AssertionResult Looks(const TRgb& actual, const TRgb& expected, int tolerance = 3) {
  if (Near(actual, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.R << ", " << actual.G << ", " << actual.B
                                       << "), expected (" << expected.R << ", " << expected.G << ", " << expected.B
                                       << ") within " << tolerance;
}

int Brightness(const TRgb& c) { return c.R + c.G + c.B; }

class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_GL();
    Target = std::make_unique<TSceneTarget>(kSize, kSize);
    Renderer = std::make_unique<TSceneRenderer>();
  }

  TPixels Draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      LastStats = View.Draw(*Renderer, *Target);
      glFinish();
    }
    return Target->Read();
  }

  tests::TTempFolder Folder;
  TRenderScene View;
  std::unique_ptr<TSceneTarget> Target;
  std::unique_ptr<TSceneRenderer> Renderer;
  TRenderStats LastStats;
};

TEST_F(SceneRendererTest, ACubeInFrontOfTheCameraShowsItsColourOverTheBackground) {
  View.LookFrom({0, 0, 10}, {0, 0, -1});
  View.AddCube({0, 0, 0}, 2, {1, 0, 0, 1});
  const TPixels pixels = Draw();

  const TRgb centre = At(pixels, kSize / 2, kSize / 2);
  EXPECT_GT(centre.R, 90);
  EXPECT_GT(centre.R, 3 * centre.G);
  EXPECT_GT(centre.R, 3 * centre.B);
  for (const auto& [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}}) {
    EXPECT_TRUE(Looks(At(pixels, x, y), Expected(kTestBackground))) << "corner " << x << ", " << y;
  }
  EXPECT_GE(LastStats.Triangles, 12);
}

TEST_F(SceneRendererTest, AHiddenParentHidesItsChildren) {
  View.LookFrom({0, 0, 10}, {0, 0, -1});
  TCube& parent = View.AddCube({0, 0, 0}, 2, {1, 0, 0, 1});
  parent.Visible = false;
  TCube& child = *parent.AddNewChild<TCube>();
  child.CubeWidth = child.CubeHeight = child.CubeDepth = 3;
  child.Material.SetColour({0, 1, 0, 1});
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), Expected(kTestBackground)));
}

// The fog goes by the distance from the eye, and a start behind the eye already fogs what
// is next to it.
TEST_F(SceneRendererTest, FogBlendsTowardItsColourWithTheDistanceFromTheEye) {
  View.LookFrom({0, 0, 0}, {0, 0, -1});
  TCube& cube = View.AddCube({0, 0, -10}, 4, {1, 0, 0, 1});
  cube.Material.NoLighting = true;  // plain red, so only the fog changes it
  View.Buffer.FogColor = {0, 0, 0, 1};
  View.Buffer.FogEnable = true;

  struct TCase {
    float Start, End, Distance;
  };
  for (const TCase& c : {TCase{0, 100, 50}, {0, 100, 150}, {-200, 650, 10}, {-200, 650, 500}, {50, 100, 30}}) {
    SCOPED_TRACE(::testing::Message() << "fog " << c.Start << " to " << c.End << ", face at " << c.Distance);
    View.Buffer.FogStart = c.Start;
    View.Buffer.FogEnd = c.End;
    // Large enough to cover the middle pixel however far it is.
    const float size = 4 + c.Distance * 0.2f;
    cube.CubeWidth = cube.CubeHeight = cube.CubeDepth = size;
    cube.SetPosition({0, 0, -(c.Distance + size / 2)});
    const float clear = std::clamp((c.End - c.Distance) / (c.End - c.Start), 0.0f, 1.0f);
    EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), Expected({clear, 0, 0, 1}), 4));
  }
}

TEST_F(SceneRendererTest, FogIsMeasuredRadiallyNotAlongTheViewingAxis) {
  View.LookFrom({0, 0, 0}, {0, 0, -1});
  View.Camera->DepthOfView = 2000;
  for (const float x : {0.0f, 250.0f}) {
    TCube& cube = View.AddCube({x, 0, -300}, 40, {1, 1, 1, 1});
    cube.Material.NoLighting = true;
  }
  View.Buffer.FogEnable = true;
  View.Buffer.FogColor = {0, 0, 0, 1};
  View.Buffer.FogStart = 0;
  View.Buffer.FogEnd = 400;
  const TPixels pixels = Draw();
  // The same depth, but the cube off to the side is further from the eye.
  const TRgb ahead = At(pixels, kSize / 2, kSize / 2);
  const float sideX = kSize / 2.0f * (1.0f + 250.0f / 280.0f);  // 90 degrees across: tan(45°) = 1
  const TRgb aside = At(pixels, static_cast<int>(sideX), kSize / 2);
  EXPECT_NEAR(ahead.R, 255 * (400 - 280) / 400.0, 6);
  EXPECT_LT(aside.R, ahead.R - 40);
}

TEST_F(SceneRendererTest, AnObjectThatIgnoresTheFogKeepsItsColour) {
  View.LookFrom({0, 0, 0}, {0, 0, -1});
  TCube& cube = View.AddCube({0, 0, -300}, 40, {1, 0, 0, 1});
  cube.Material.NoLighting = true;
  cube.Material.IgnoreFog = true;
  View.Buffer.FogEnable = true;
  View.Buffer.FogStart = 0;
  View.Buffer.FogEnd = 100;
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {255, 0, 0}));
}

TEST_F(SceneRendererTest, APlaneShowsItsBackColourFromBehind) {
  TPlane& plane = *View.Root().AddNewChild<TPlane>();
  plane.Width = plane.Height = 4;
  plane.Material.FrontProperties.Diffuse = {1, 0, 0, 1};
  plane.Material.BackProperties.Diffuse = {0, 1, 0, 1};
  plane.Material.NoLighting = true;
  View.LookFrom({0, 0, 10}, {0, 0, -1});  // the plane faces +Z, toward this eye
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {255, 0, 0}));
  View.LookFrom({0, 0, -10}, {0, 0, 1});
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {0, 255, 0}));
}

TEST_F(SceneRendererTest, ALibraryMaterialsPictureShowsOnTheShape) {
  TLibMaterial& green = View.Materials.Add("green");
  auto picture = std::make_shared<TPicture>();
  picture->Width = picture->Height = 2;
  picture->Pixels.assign(16, 0);
  for (int i = 0; i < 4; ++i) {
    picture->Pixels[static_cast<size_t>(i) * 4 + 1] = 255;
    picture->Pixels[static_cast<size_t>(i) * 4 + 3] = 255;
  }
  green.Material.Texture = picture;
  green.Material.FrontProperties.Diffuse = {1, 1, 1, 1};
  green.Material.NoLighting = true;
  View.LookFrom({0, 0, 10}, {0, 0, -1});
  for (const float x : {-3.0f, 3.0f}) {
    TCube& cube = View.AddCube({x, 0, 0}, 2, {1, 0, 0, 1});
    SetLibMaterial(cube.Material, &View.Materials, "green", true);
  }
  const TPixels pixels = Draw(2);
  EXPECT_TRUE(Looks(At(pixels, kSize / 2 - 16, kSize / 2), {0, 255, 0}));
  EXPECT_TRUE(Looks(At(pixels, kSize / 2 + 16, kSize / 2), {0, 255, 0}));
  // Both cubes, two frames: one batch each frame, one upload in all.
  EXPECT_EQ(LastStats.DrawCalls, 1);
}

// A picture is uploaded once; a changed one shows when its material's revision says so.
TEST_F(SceneRendererTest, APictureIsUploadedAgainOnlyWhenItsRevisionChanges) {
  TLibMaterial& wall = View.Materials.Add("wall");
  auto picture = std::make_shared<TPicture>();
  picture->Width = picture->Height = 1;
  picture->Pixels = {0, 255, 0, 255};
  wall.Material.Texture = picture;
  wall.Material.FrontProperties.Diffuse = {1, 1, 1, 1};
  wall.Material.NoLighting = true;
  TCube& cube = View.AddCube({0, 0, 0}, 2, {1, 1, 1, 1});
  SetLibMaterial(cube.Material, &View.Materials, "wall", true);
  View.LookFrom({0, 0, 10}, {0, 0, -1});
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {0, 255, 0}));
  picture->Pixels = {255, 0, 0, 255};
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {0, 255, 0}));
  ++wall.Revision;
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {255, 0, 0}));
  // Without its texture enabled on the node, the same material shows its colour only.
  cube.Material.TextureEnabled = false;
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {255, 255, 255}));
}

TEST_F(SceneRendererTest, ASpriteFacesTheCameraFromEverySide) {
  TSprite& sprite = *View.Root().AddNewChild<TSprite>();
  sprite.Width = sprite.Height = 4;
  sprite.Material.FrontProperties.Diffuse = {0, 0, 0, 1};
  sprite.Material.FrontProperties.Emission = {1, 1, 0, 1};
  for (const glm::vec3& eye : {glm::vec3(0, 0, 10), glm::vec3(10, 0, 0), glm::vec3(0, 0, -10), glm::vec3(0, 10, 0.1f)}) {
    View.LookFrom(eye, -eye);
    EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {255, 255, 0})) << eye.x << " " << eye.y << " " << eye.z;
  }
  // Added to what lies behind it, when its material says so.
  sprite.Material.BlendingMode = TBlendingMode::bmAdditive;
  sprite.Material.FrontProperties.Emission = {0.5f, 0, 0, 1};
  View.LookFrom({0, 0, 10}, {0, 0, -1});
  const TRgb background = Expected(kTestBackground);
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {background.R + 128, background.G, background.B}));
}

TEST_F(SceneRendererTest, StarsTwinkleOnlyWhenTheSkySaysSo) {
  TSkyDome& sky = View.AddSky();
  sky.Bands.clear();
  sky.Stars.push_back({0, 90, 0, {1, 1, 1, 1}});  // straight up, as bright as they come
  sky.Changed();
  View.LookFrom({0, 0, 0}, {0, 1, 0}, {0, 0, -1});
  const auto star = [&](double seconds) {
    View.Seconds = seconds;
    return Brightness(At(Draw(), kSize / 2, kSize / 2));
  };
  EXPECT_GT(star(0.0), 600);
  EXPECT_EQ(star(0.3), star(0.0));
  sky.Twinkle = true;
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) seen.push_back(star(i * 0.13));
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 100);
}

TEST_F(SceneRendererTest, ManyShapesOfOneKindTakeOneDrawCall) {
  View.LookFrom({0, 50, 100}, {0, -0.5f, -1});
  for (int i = 0; i < 400; ++i) View.AddCube({(i % 20) * 5.0f - 50, 0, (i / 20) * -5.0f}, 2, {0, 1, 0, 1});
  for (int i = 0; i < 50; ++i) {
    TCylinder& post = *View.Root().AddNewChild<TCylinder>();
    post.SetPosition({i * 2.0f - 50, 0, 10});
  }
  Draw();
  EXPECT_EQ(LastStats.DrawCalls, 2);
}

TEST_F(SceneRendererTest, TheTopOfTheSkyShowsTheUpperBandsStopColour) {
  TSkyDome& sky = View.AddSky();
  View.LookFrom({0, 5, 0}, {0, 1, 0}, {0, 0, -1});
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), Expected(sky.Bands[1].StopColor)));

  // Level with the horizon: a sixth of the way through the lower band; below it the background.
  View.LookFrom({0, 5, 0}, {0, 0, -1});
  const TPixels level = Draw();
  EXPECT_TRUE(Looks(At(level, kSize / 2, kSize / 2 - 1), Expected(glm::mix(sky.Bands[0].StartColor,
                                                                             sky.Bands[0].StopColor, 5.0f / 30.0f)),
                    6));
  EXPECT_TRUE(Looks(At(level, kSize / 2, kSize - 2), Expected(kTestBackground)));
}

TEST_F(SceneRendererTest, TheSunIsDrawnBeyondTheDepthOfView) {
  TSkyDome& sky = View.AddSky();
  sky.Bands.clear();
  sky.Changed();
  TSprite& sun = *sky.AddNewChild<TSprite>();
  sun.Width = sun.Height = 60;
  sun.SetPosition({140, 100, 75});  // in the dome's frame: 23.5 degrees up, toward +X and -Z
  sun.Material.FrontProperties.Diffuse = {1, 1, 0, 1};
  sun.Material.NoZWrite = true;
  View.Camera->DepthOfView = 50;
  View.LookFrom({0, 0, 0}, {140, 75, -100});
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), {255, 255, 0}));
}

TEST_F(SceneRendererTest, ASpotLightBrightensTheGroundInItsConeOnly) {
  View.AddSky().AddRandomStars(1, {1, 1, 1, 1}, true);  // night: no sun
  TPlane& ground = *View.Root().AddNewChild<TPlane>();
  ground.Width = ground.Height = 400;
  ground.SetPitchAngle(90);  // lying flat, facing up
  ground.Material.SetColour({0.6f, 0.6f, 0.6f, 1});
  TLightSource& spot = *View.Root().AddNewChild<TLightSource>();
  spot.SpotCutOff = 20;
  spot.SetPosition({0, 20, 0});
  spot.SetDirection({0, 1, 0});  // its -Z, the spot's axis, points down
  spot.SetUp({0, 0, 1});
  View.LookFrom({0, 60, 0.01f}, {0, -1, 0}, {0, 0, -1});
  const TPixels pixels = Draw();

  // 20 degrees from 20 units up reach about 7 units; the view spans 60 units at the ground.
  const TRgb inside = At(pixels, kSize / 2, kSize / 2);
  const TRgb outside = At(pixels, kSize / 2 + 30, kSize / 2);
  EXPECT_GT(Brightness(inside), Brightness(outside) + 150);
  spot.Shining = false;
  EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), outside));
}

// A road tile is a plane cut into a grid and lit at its corners: the pool of a headlight
// must still show on it, and what no lamp reaches must look as if there were no lamps.
TEST_F(SceneRendererTest, ALampsPoolShowsOnAPlaneCutIntoAGrid) {
  View.AddSky().AddRandomStars(1, {1, 1, 1, 1}, true);  // night: no sun
  TPlane& road = *View.Root().AddNewChild<TPlane>();
  road.Width = road.Height = 105;
  road.SingleQuad = false;
  road.SetPitchAngle(90);
  road.Material.SetColour({0.6f, 0.6f, 0.6f, 1});
  View.AddCube({40, 2, 40}, 8, {0.8f, 0.2f, 0.2f, 1});  // beyond the spot's cone
  TLightSource& spot = *View.Root().AddNewChild<TLightSource>();
  spot.SpotCutOff = 40;
  spot.SetPosition({0, 20, 0});
  spot.SetDirection({0, 1, 0});  // its -Z, the spot's axis, points down
  spot.SetUp({0, 0, 1});
  View.LookFrom({0, 60, 0.01f}, {0, -1, 0}, {0, 0, -1});
  const TPixels lit = Draw();
  spot.Shining = false;
  const TPixels dark = Draw();

  // 40 degrees from 20 units up reach about 17 units; the view spans 120 units at the ground,
  // so 30 pixels from the middle lie some 37 units out.
  const TRgb pool = At(lit, kSize / 2, kSize / 2);
  const TRgb beside = At(lit, kSize / 2 - 30, kSize / 2);
  EXPECT_GT(Brightness(pool), Brightness(beside) + 150);
  EXPECT_TRUE(Looks(beside, At(dark, kSize / 2 - 30, kSize / 2)));
  // The cube's top, 54 units below the eye, 40 units right and toward the bottom of the view.
  const int farX = kSize / 2 + static_cast<int>(40.0f / 54.0f * kSize / 2);
  const int farY = farX;
  EXPECT_TRUE(Looks(At(lit, farX, farY), At(dark, farX, farY)));
  EXPECT_GT(Brightness(At(dark, farX, farY)), 0) << "the cube is in the picture";
}

// Six cars' headlights on one stretch of road once washed it out white by day. By day they
// light nothing, on a plain plane as on a road cut into a grid; at night they light it up.
TEST_F(SceneRendererTest, LampsLightNothingByDayAndTheRoadAtNight) {
  TSkyDome& sky = View.AddSky();
  TPlane& road = *View.Root().AddNewChild<TPlane>();
  road.Width = road.Height = 105;
  road.SetPitchAngle(90);
  road.Material.SetColour({0.3f, 0.3f, 0.3f, 1});
  std::vector<TLightSource*> spots;
  for (int i = 0; i < 6; ++i) {
    TLightSource& spot = *View.Root().AddNewChild<TLightSource>();
    spot.SpotCutOff = 40;
    spot.SetPosition({0.5f * i, 20, 0});
    spot.SetDirection({0, 1, 0});  // its -Z points down
    spot.SetUp({0, 0, 1});
    spots.push_back(&spot);
  }
  View.LookFrom({0, 60, 0.01f}, {0, -1, 0}, {0, 0, -1});
  const auto centre = [&](bool lampsOn) {
    for (TLightSource* spot : spots) spot->Shining = lampsOn;
    return Brightness(At(Draw(), kSize / 2, kSize / 2));
  };
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "a road cut into a grid" : "a single quad");
    road.SingleQuad = !grid;
    sky.ClearStars();
    const int sunlit = centre(false);
    const int day = centre(true);
    EXPECT_GT(sunlit, 100);
    EXPECT_NEAR(day, sunlit, 3);
    sky.AddRandomStars(1, {1, 1, 1, 1}, true);
    const int dark = centre(false);
    EXPECT_GT(centre(true), dark + 300);
  }
}

// Road tiles are one batch, drawn in runs by the lamps that reach each tile: every tile must
// still show its own lamps' pools and no other's, whether one lamp reaches it or five.
TEST_F(SceneRendererTest, TilesOfOneBatchEachShowTheLampsThatReachThem) {
  View.AddSky().AddRandomStars(1, {1, 1, 1, 1}, true);  // night: no sun
  const float across[] = {-36, 0, 36};                  // the tiles' centres, scene units
  for (const float x : across) {
    TPlane& road = *View.Root().AddNewChild<TPlane>();
    road.Width = road.Height = 30;
    road.SingleQuad = false;
    road.SetPitchAngle(90);
    road.SetPosition({x, 0, 0});
    road.Material.SetColour({0.6f, 0.6f, 0.6f, 1});
    // Seen without lamps too, so that a tile left out shows as the black night behind it.
    road.Material.FrontProperties.Emission = {0.25f, 0.25f, 0.25f, 1};
  }
  std::vector<TLightSource*> spots;
  const auto addSpot = [&](float x) {
    TLightSource& spot = *View.Root().AddNewChild<TLightSource>();
    spot.SpotCutOff = 20;
    spot.SetPosition({x, 20, 0});
    spot.SetDirection({0, 1, 0});  // its -Z points down
    spot.SetUp({0, 0, 1});
    spots.push_back(&spot);
  };
  addSpot(across[0]);
  for (int i = 0; i < 5; ++i) addSpot(across[1] + 0.2f * i);
  View.LookFrom({0, 60, 0.01f}, {0, -1, 0}, {0, 0, -1});
  const TPixels lit = Draw();
  for (TLightSource* spot : spots) spot->Shining = false;
  const TPixels dark = Draw();

  const auto column = [](float x) { return kSize / 2 + static_cast<int>(x / 60.0f * kSize / 2); };
  for (int tile = 0; tile < 3; ++tile) {
    SCOPED_TRACE("tile " + std::to_string(tile));
    const int x = column(across[tile]);
    const int darkCentre = Brightness(At(dark, x, kSize / 2));
    EXPECT_GT(darkCentre, 100) << "the tile is in the picture";
    if (tile < 2) {
      EXPECT_GT(Brightness(At(lit, x, kSize / 2)), darkCentre + 150);
    } else {
      EXPECT_TRUE(Looks(At(lit, x, kSize / 2), At(dark, x, kSize / 2)));
    }
    // A pool is small: the tile's corner region stays as dark as without lamps.
    const int corner = column(across[tile] + 12);
    EXPECT_TRUE(Looks(At(lit, corner, kSize / 2 + 20), At(dark, corner, kSize / 2 + 20)));
  }
}

// A road tile some lamp reaches is drawn as a grid, the others as one quad, and the fog of a
// quad comes from its corners: the grid must fog as its quad does, or a tile near the eye
// brightens out of the fog the moment a headlight far down it starts to reach it.
TEST_F(SceneRendererTest, AGridPlaneInTheFogLooksAsItsSingleQuadDoes) {
  View.AddSky().AddRandomStars(1, {1, 1, 1, 1}, true);  // night: no sun
  View.Buffer.FogColor = {0, 0, 0, 1};
  View.Buffer.FogEnable = true;
  View.Buffer.FogStart = 0;
  View.Buffer.FogEnd = 120;
  TPlane& road = *View.Root().AddNewChild<TPlane>();
  road.Width = road.Height = 105;
  road.SingleQuad = false;
  road.SetPitchAngle(90);
  road.Material.SetColour({0.6f, 0.6f, 0.6f, 1});
  road.Material.FrontProperties.Emission = {0.6f, 0.6f, 0.6f, 1};
  TLightSource& spot = *View.Root().AddNewChild<TLightSource>();
  spot.SpotCutOff = 20;
  spot.SetPosition({0, 10, -45});  // far down the tile, its small pool out of the rows below
  spot.SetDirection({0, 1, 0});    // its -Z points down
  spot.SetUp({0, 0, 1});
  View.LookFrom({0, 8, 50}, {0, -0.3f, -1});
  const TPixels reached = Draw();
  spot.Shining = false;
  const TPixels unreached = Draw();

  for (const int y : {kSize * 3 / 4, kSize * 7 / 8, kSize - 2}) {
    for (const int x : {kSize / 4, kSize / 2, kSize * 3 / 4}) {
      SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
      EXPECT_GT(Brightness(At(unreached, x, y)), 30) << "the tile is in the picture";
      EXPECT_TRUE(Looks(At(reached, x, y), At(unreached, x, y)));
    }
  }
}

// The lowest detail lights by the lamps at the corners of every face only: a pool smaller
// than the tile it falls on no longer shows, while a lamp whose light takes in the corners
// still lights the face, on a road cut into a grid as on a box.
TEST_F(SceneRendererTest, AtLowDetailLampsLightTheCornersOfEachFaceOnly) {
  View.AddSky().AddRandomStars(1, {1, 1, 1, 1}, true);  // night: no sun
  TPlane& road = *View.Root().AddNewChild<TPlane>();
  road.Width = road.Height = 105;
  road.SingleQuad = false;
  road.SetPitchAngle(90);
  road.Material.SetColour({0.6f, 0.6f, 0.6f, 1});
  TLightSource& spot = *View.Root().AddNewChild<TLightSource>();
  spot.SetPosition({0, 20, 0});
  spot.SetDirection({0, 1, 0});  // its -Z points down
  spot.SetUp({0, 0, 1});
  View.LookFrom({0, 60, 0.01f}, {0, -1, 0}, {0, 0, -1});
  const auto centre = [&](TDetailLevel level, float cutOff, bool shining) {
    Renderer->SetDetail(level);
    spot.SpotCutOff = cutOff;
    spot.Shining = shining;
    return Brightness(At(Draw(), kSize / 2, kSize / 2));
  };
  const int dark = centre(TDetailLevel::High, 40, false);
  // 40 degrees from 20 units up light about 17 units of the 105-unit tile; 85 degrees all of it.
  EXPECT_GT(centre(TDetailLevel::High, 40, true), dark + 150);
  EXPECT_GT(centre(TDetailLevel::Medium, 40, true), dark + 150);
  EXPECT_NEAR(centre(TDetailLevel::Low, 40, true), dark, 3);
  EXPECT_GT(centre(TDetailLevel::Low, 85, true), dark + 30);

  road.Visible = false;  // only the box below it now, its top where the road was
  View.AddCube({0, -10, 0}, 20, {0.6f, 0.6f, 0.6f, 1});
  const int boxDark = centre(TDetailLevel::Low, 85, false);
  EXPECT_GT(boxDark, 0) << "the box is in the picture";
  EXPECT_GT(centre(TDetailLevel::Low, 85, true), boxDark + 30);
}

TEST_F(SceneRendererTest, AWireframeGroundLeavesGaps) {
  TLibMaterial& ground = View.Materials.Add("ground");
  ground.Material.NoLighting = true;
  ground.Material.FrontProperties.Diffuse = {0, 0, 0, 1};
  std::vector<std::vector<uint8_t>> flat(64, std::vector<uint8_t>(64, 40));
  View.UseHeights((Folder.Path() / "flat.bmp").string(), flat);
  View.LookFrom({-100, 60, 100}, {0, -1, 0.01f});
  const auto backgroundShare = [&](const TPixels& pixels) {
    int count = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) count += Near(At(pixels, x, y), Expected(kTestBackground));
    }
    return static_cast<double>(count) / (kSize * kSize);
  };
  EXPECT_LT(backgroundShare(Draw()), 0.01);
  ground.Material.FrontProperties.PolygonMode = TPolygonMode::pmLines;
  EXPECT_GT(backgroundShare(Draw()), 0.3);
}

// Gently rolling ground, like the game's: coarser levels lose a little height, not much.
std::vector<std::vector<uint8_t>> RollingHills(int size) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(size), std::vector<uint8_t>(static_cast<size_t>(size)));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double h = 150 + 30 * std::sin(x * 2 * M_PI / size) * std::cos(y * 4 * M_PI / size) +
                       6 * std::sin(x * 16 * M_PI / size + y * 0.3);
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<uint8_t>(std::clamp(h, 0.0, 255.0));
    }
  }
  return rows;
}

TEST_F(SceneRendererTest, TheTerrainTradesTrianglesForDistanceAndPrecision) {
  View.UseHeights((Folder.Path() / "hills.bmp").string(), RollingHills(128));
  View.Camera->DepthOfView = 650;
  View.LookFrom({-200, 120, 200}, {-1, -0.3f, 0.5f});
  const auto triangles = [&](float qualityDistance, int precision) {
    View.Terrain.QualityDistance = qualityDistance;
    View.Terrain.CLODPrecision = precision;
    Draw();
    EXPECT_EQ(View.Terrain.LastTriangleCount, LastStats.TerrainTriangles);
    return LastStats.TerrainTriangles;
  };
  const int usual = triangles(150, 100);
  EXPECT_GT(usual, 0);
  EXPECT_LT(triangles(40, 100), usual);
  EXPECT_LT(triangles(150, 400), usual);
  EXPECT_GT(triangles(150, 20), usual);
  EXPECT_GT(triangles(1000, 100), triangles(150, 20));
}

TEST_F(SceneRendererTest, TheTerrainRepeatsAndIsDrawnAroundTheEyeWherever) {
  View.UseHeights((Folder.Path() / "hills.bmp").string(), RollingHills(64));
  View.LookFrom({1.0e5f, 150, 2.0e5f}, {0, -1, 0.01f});
  const TPixels far = Draw();
  EXPECT_FALSE(Looks(At(far, kSize / 2, kSize / 2), Expected(kTestBackground), 10));
  EXPECT_GT(LastStats.TerrainTriangles, 0);
}

// The ground fades by its distance from the eye like any object, unless its material
// ignores the fog.
TEST_F(SceneRendererTest, TheGroundFadesIntoTheFogUnlessItsMaterialIgnoresIt) {
  const std::vector<std::vector<uint8_t>> flat(32, std::vector<uint8_t>(32, 0));
  View.UseHeights((Folder.Path() / "flat.bmp").string(), flat);
  TLibMaterial& ground = View.Materials.Add("ground");
  ground.Material.NoLighting = true;
  ground.Material.SetColour({1, 0, 0, 1});
  View.Terrain.MaterialName = "ground";
  View.LookFrom({10, 100, 10}, {0, -1, 0}, {0, 0, -1});  // 100 units above grey level 0
  View.Buffer.FogColor = {0, 0, 0, 1};
  View.Buffer.FogStart = 0;
  View.Buffer.FogEnd = 200;

  struct TCase {
    bool FogOn, IgnoreFog;
    float Share;  // of the red left in the middle of the view
  };
  for (const TCase& c : {TCase{false, false, 1.0f}, {true, false, 0.5f}, {true, true, 1.0f}}) {
    SCOPED_TRACE(::testing::Message() << "fog " << c.FogOn << ", ignored " << c.IgnoreFog);
    View.Buffer.FogEnable = c.FogOn;
    ground.Material.IgnoreFog = c.IgnoreFog;
    EXPECT_TRUE(Looks(At(Draw(), kSize / 2, kSize / 2), Expected({c.Share, 0, 0, 1}), 4));
  }
}

// A picture of w × h pixels from a pattern of (x, y) to a grey level.
std::shared_ptr<TPicture> GreyPicture(int w, int h, uint8_t (*pattern)(int, int)) {
  auto picture = std::make_shared<TPicture>();
  picture->Width = w;
  picture->Height = h;
  picture->Pixels.resize(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = picture->Pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = p[1] = p[2] = pattern(x, y);
    }
  }
  return picture;
}

// The detail levels change how the ground's textures are read and nothing else: Medium reads
// one mipmap level (a slightly different ground far off), Low is Medium without the detail
// map, and a shape standing on the ground looks the same at every level.
TEST_F(SceneRendererTest, TheDetailLevelsChangeOnlyHowTheGroundIsRead) {
  const std::vector<std::vector<uint8_t>> flat(32, std::vector<uint8_t>(32, 0));
  View.UseHeights((Folder.Path() / "flat.bmp").string(), flat);
  TLibMaterial& ground = View.Materials.Add("ground");
  ground.Material.NoLighting = true;
  ground.Material.Texture = GreyPicture(64, 64, [](int x, int y) -> uint8_t { return ((x / 4 + y / 4) % 2) ? 230 : 40; });
  TLibMaterial& details = View.Materials.Add("details");
  details.Material.Texture = GreyPicture(16, 16, [](int x, int) -> uint8_t { return x % 2 ? 90 : 200; });
  details.TextureScale = {8, 8};
  ground.Texture2Name = "details";
  View.Terrain.MaterialName = "ground";
  View.LookFrom({10, 20, 10}, {1, -0.3f, 1});  // over the ground, far across it
  View.AddCube({40, 10, 40}, 6, {1, 0, 0, 1}).Material.NoLighting = true;

  const TPixels high = Draw();
  Renderer->SetDetail(TDetailLevel::Medium);
  const TPixels medium = Draw();
  Renderer->SetDetail(TDetailLevel::Low);
  const TPixels low = Draw();
  ground.Texture2Name.clear();
  Renderer->SetDetail(TDetailLevel::Medium);
  const TPixels mediumWithoutDetail = Draw();

  EXPECT_FALSE(high.Data == medium.Data) << "Medium reads the textures as High does";
  EXPECT_FALSE(medium.Data == low.Data) << "Low still reads the detail map";
  EXPECT_TRUE(low.Data == mediumWithoutDetail.Data);
  const TRgb cube = At(high, kSize / 2, kSize / 2);
  ASSERT_TRUE(Looks(cube, {255, 0, 0}));
  for (const TPixels* level : {&medium, &low}) EXPECT_TRUE(Looks(At(*level, kSize / 2, kSize / 2), cube, 0));
}

// The first frame needs no program but the sky's and the overlay's; the ground and the
// shapes join in the frames after it, and the view keeps asking to be drawn until they have.
TEST_F(SceneRendererTest, PassesJoinOneByOneAfterAFirstFrameOfSkyAndMenu) {
  const std::vector<std::vector<uint8_t>> flat(32, std::vector<uint8_t>(32, 0));
  View.UseHeights((Folder.Path() / "flat.bmp").string(), flat);
  TLibMaterial& ground = View.Materials.Add("ground");
  ground.Material.NoLighting = true;
  ground.Material.SetColour({0, 1, 0, 1});
  View.Terrain.MaterialName = "ground";
  View.AddSky();
  View.LookFrom({10, 20, 10}, {1, -0.2f, 1});
  View.AddCube({40, 12, 40}, 6, {1, 0, 0, 1}).Material.NoLighting = true;
  AddGuiControl<TGuiForm>(View.Root(), "Velmora", 4, 4, 40, 40);
  const TPixels everything = Draw();
  const TRgb cube = At(everything, kSize / 2, kSize / 2);
  const TRgb groundColour = At(everything, kSize / 2, kSize - 4);
  const TRgb form = At(everything, 24, 30);
  ASSERT_TRUE(Looks(cube, {255, 0, 0}));
  ASSERT_TRUE(Looks(groundColour, {0, 255, 0}));

  Renderer = std::make_unique<TSceneRenderer>();
  Renderer->PassesJoinOneByOne();
  const TPixels first = Draw();
  EXPECT_TRUE(Renderer->Animated());
  EXPECT_FALSE(Looks(At(first, kSize / 2, kSize / 2), cube));
  EXPECT_FALSE(Looks(At(first, kSize / 2, kSize - 4), groundColour));
  EXPECT_TRUE(Looks(At(first, 24, 30), form, 0)) << "the menu is there from the first frame";
  const TPixels second = Draw();
  EXPECT_TRUE(Looks(At(second, kSize / 2, kSize - 4), groundColour));
  EXPECT_FALSE(Looks(At(second, kSize / 2, kSize / 2), cube));
  const TPixels third = Draw();
  EXPECT_TRUE(third.Data == everything.Data);
  EXPECT_FALSE(Renderer->Animated()) << "a still view is not drawn again once it is whole";
}

TEST_F(SceneRendererTest, ALensFlareShinesUntilSomethingHidesItsSource) {
  View.AddSky();
  TLensFlare& flare = *View.Root().AddNewChild<TLensFlare>();
  flare.Size = 1000;
  flare.Seed = 978;
  flare.SetPosition({1.4e11f, 7.5e10f, -1e11f});
  View.LookFrom({0, 0, 0}, {140, 75, -100});
  flare.Visible = false;
  const TPixels without = Draw();
  flare.Visible = true;
  // The source is measured in one frame and used in the next.
  const TPixels with = Draw(3);
  EXPECT_GT(Renderer->LensFlareVisibility(), 0.9f);
  EXPECT_GT(Brightness(At(with, kSize / 2 + 8, kSize / 2)), Brightness(At(without, kSize / 2 + 8, kSize / 2)) + 30);

  // A cube between the eye and the source.
  View.AddCube(glm::normalize(glm::vec3(140, 75, -100)) * 20.0f, 8, {0.5f, 0.5f, 0.5f, 1});
  const TPixels hidden = Draw(3);
  EXPECT_EQ(Renderer->LensFlareVisibility(), 0.0f);
  EXPECT_TRUE(Looks(At(hidden, 5, 5), At(without, 5, 5), 1));
  EXPECT_TRUE(Looks(At(hidden, kSize - 5, kSize - 5), At(without, kSize - 5, kSize - 5), 1));
}

// A menu lies over the whole 3D frame: whatever stands right in front of the camera, the sky
// and the lens flare behind it, not one pixel of the form changes (the rounded corners'
// smoothed tips aside).
TEST_F(SceneRendererTest, NothingOfTheSceneShowsOnAForm) {
  TLibMaterial& gui = View.Materials.Add("Gui");
  gui.Material.Texture = std::make_shared<TPicture>(TPicture::LoadFromFile(VELMORA_SOURCE_DIR "/data/gui.png"));
  View.AddSky();
  TLensFlare& flare = *View.Root().AddNewChild<TLensFlare>();
  flare.Size = 1000;
  flare.SetPosition({0, 1e10f, -1e11f});
  View.LookFrom({0, 0, 0}, {0, 0.1f, -1});
  constexpr int kLeft = 8, kTop = 10, kWidth = 80, kHeight = 70;
  constexpr int kCorner = 16;  // pixels: the skin's corners
  TGuiForm& form = *AddGuiControl<TGuiForm>(View.Root(), "Select Car", kLeft, kTop, kWidth, kHeight);
  form.Alpha = 0.5f;
  AddGuiControl<TGuiButton>(form, "OK", 30, 50, 36, 20);
  const TPixels open = Draw(3);
  EXPECT_GT(Renderer->LensFlareVisibility(), 0.9f);

  TCube& wall = View.AddCube({0, 0, -5}, 6, {1, 1, 1, 1});
  wall.Material.NoLighting = true;
  wall.Material.IgnoreFog = true;
  const TPixels blocked = Draw(3);
  EXPECT_EQ(Renderer->LensFlareVisibility(), 0.0f);
  for (const auto& [x, y] : {std::pair{kSize / 2, kSize - 4}, {kSize - 4, kSize / 2}}) {
    EXPECT_TRUE(Looks(At(blocked, x, y), {255, 255, 255})) << "the wall beside the form at " << x << ", " << y;
  }

  int differing = 0;
  for (int y = kTop; y < kTop + kHeight; ++y) {
    for (int x = kLeft; x < kLeft + kWidth; ++x) {
      const bool corner = (x < kLeft + kCorner || x >= kLeft + kWidth - kCorner) &&
                          (y < kTop + kCorner || y >= kTop + kHeight - kCorner);
      if (corner) continue;
      const TRgb a = At(open, x, y);
      const TRgb b = At(blocked, x, y);
      if (a.R != b.R || a.G != b.G || a.B != b.B) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

// A scene with something of most passes: sky, flare, a lit and an unlit shape, a form over them.
void BuildEveryPass(TRenderScene& view) {
  TLibMaterial& gui = view.Materials.Add("Gui");
  gui.Material.Texture = std::make_shared<TPicture>(TPicture::LoadFromFile(VELMORA_SOURCE_DIR "/data/gui.png"));
  view.AddSky();
  TLensFlare& flare = *view.Root().AddNewChild<TLensFlare>();
  flare.Size = 1000;
  flare.SetPosition({0, 1e10f, -1e11f});
  view.LookFrom({0, 2, 0}, {0, -0.05f, -1});
  view.AddCube({3, 1, -12}, 3, {1, 0.2f, 0.2f, 1});
  view.AddCube({-4, 0, -20}, 5, {0.2f, 1, 0.2f, 1}).Material.NoLighting = true;
  AddGuiControl<TGuiForm>(view.Root(), "Options", 10, 50, 60, 40);
}

TEST_F(SceneRendererTest, TheOffScreenViewAtFullScaleGivesTheDirectPictureToThePixel) {
  BuildEveryPass(View);
  const TPixels direct = Draw(3);
  Renderer->SetViewScale(1.0f);
  const TPixels offScreen = Draw(3);
  ASSERT_EQ(direct.Data.size(), offScreen.Data.size());
  EXPECT_TRUE(direct.Data == offScreen.Data);
  EXPECT_GT(Renderer->LensFlareVisibility(), 0.9f);
}

TEST_F(SceneRendererTest, AScaledViewIsStretchedOverTheFrameAndTheFormsStaySharp) {
  BuildEveryPass(View);
  const TPixels full = Draw(3);
  Renderer->SetViewScale(0.5f);
  const TPixels half = Draw(3);
  // The green cube where it stood, the sky above it: the view fills the frame at any scale.
  for (const auto& [x, y] : {std::pair{kSize / 2, 4}, {kSize / 2 - 17, kSize / 2 + 2}, {kSize - 6, kSize - 6}}) {
    EXPECT_TRUE(Looks(At(half, x, y), At(full, x, y), 40)) << x << ", " << y;
  }
  int changed = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) changed += !Near(At(half, x, y), At(full, x, y), 0);
  }
  EXPECT_GT(changed, 0) << "the view was drawn at half the pixels";
  // The form lies over the view at the frame's own resolution (its corners' tips aside).
  for (int y = 50 + 16; y < 90 - 16; ++y) {
    for (int x = 10; x < 70; ++x) EXPECT_TRUE(Looks(At(half, x, y), At(full, x, y), 0)) << x << ", " << y;
  }
  // And back: the straight picture again.
  Renderer->SetViewScale(std::nullopt);
  EXPECT_TRUE(Draw(3).Data == full.Data);
}

// The game's sun stands in the flare's direction and writes no depth: a building in front
// must hide both, leaving its own colour where the sun was.
TEST_F(SceneRendererTest, ABuildingInFrontOfTheSunHidesTheSunAndItsFlare) {
  TSkyDome& sky = View.AddSky();
  TSprite& sun = *sky.AddNewChild<TSprite>();
  sun.Width = sun.Height = 60;
  sun.SetPosition({140, 100, 75});  // in the dome's frame: the flare's direction
  sun.Material.BlendingMode = TBlendingMode::bmAdditive;
  sun.Material.NoZWrite = true;
  sun.Material.IgnoreFog = true;
  TLensFlare& flare = *View.Root().AddNewChild<TLensFlare>();
  flare.SetPosition({1.4e11f, 7.5e10f, -1e11f});
  View.LookFrom({0, 0, 0}, {140, 75, -100});
  EXPECT_GT(Brightness(At(Draw(3), kSize / 2, kSize / 2)), 3 * 240) << "the sun in the open";

  TCube& building = View.AddCube(glm::normalize(glm::vec3(140, 75, -100)) * 20.0f, 8, {0.5f, 0.5f, 0.5f, 1});
  building.Material.NoLighting = true;
  building.Material.IgnoreFog = true;
  const TPixels hidden = Draw(3);
  EXPECT_EQ(Renderer->LensFlareVisibility(), 0.0f);
  EXPECT_TRUE(Looks(At(hidden, kSize / 2, kSize / 2), {128, 128, 128}));
}

TEST_F(SceneRendererTest, ALensFlareBehindTheCameraIsNotDrawn) {
  View.AddSky();
  TLensFlare& flare = *View.Root().AddNewChild<TLensFlare>();
  flare.Size = 200;
  flare.SetPosition({1.4e11f, 7.5e10f, -1e11f});
  View.LookFrom({0, 0, 0}, {-140, -75, 100});
  Draw(3);
  EXPECT_EQ(Renderer->LensFlareVisibility(), 0.0f);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The bounding box of the pixels that `is` picks: {left, top, right, bottom}, inclusive.
template <class F>
std::array<int, 4> BoxOf(const TPixels& pixels, F is) {
  std::array<int, 4> box{pixels.Width, pixels.Height, -1, -1};
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) {
      if (!is(At(pixels, x, y))) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  return box;
}

TEST_F(SceneRendererTest, AUiScaleOfTwoDoublesTheFormsButNotTheView) {
  View.LookFrom({0, 0, 10}, {0, 0, -1});
  View.AddCube({0, 0, 0}, 2, {1, 0, 0, 1});
  auto* form = View.Root().AddNewChild<TGuiForm>();
  form->Left = 4;  // layout pixels
  form->Top = 6;
  form->Width = 30;
  form->Height = 20;
  form->DefaultColor = {0, 1, 0, 1};
  const auto green = [](const TRgb& c) { return c.G > 150 && c.R < 80; };
  const auto red = [](const TRgb& c) { return c.R > 90 && c.G < 40; };

  const TPixels small = Draw();
  const auto smallForm = BoxOf(small, green);
  const auto smallCube = BoxOf(small, red);
  ASSERT_EQ(smallForm, (std::array<int, 4>{4, 6, 33, 25}));

  Target.reset();  // the one bound for drawing goes first
  Target = std::make_unique<TSceneTarget>(2 * kSize, 2 * kSize);
  View.UiScale = 2.0f;
  const TPixels large = Draw();
  EXPECT_EQ(BoxOf(large, green), (std::array<int, 4>{8, 12, 67, 51})) << "twice as far in, twice as large";
  // The cube takes the same share of the view: every edge twice as far from the corner, give
  // or take the pixel a doubled edge may round to.
  const auto largeCube = BoxOf(large, red);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(largeCube[i], 2 * smallCube[i] + (i >= 2 ? 1 : 0), 2) << i;
}

TEST_F(SceneRendererTest, ALabelStandsAboveItsPointInTheViewOnItsBandAndNotBehindTheEye) {
  View.LookFrom({0, 0, 10}, {0, 0, -1});
  auto* label = View.Root().AddNewChild<THUDText>();
  label->Text = "Best lap";
  label->WorldAnchor = glm::vec3(0, 0, 0);  // the middle of the view
  label->TextPosition = {0, 4};
  label->BandColor = {0, 0, 0, 1};
  const auto dark = [](const TRgb& c) { return Brightness(c) < 60; };

  const auto band = BoxOf(Draw(), dark);
  ASSERT_LE(band[0], band[2]) << "the label is drawn";
  EXPECT_LT(band[3], kSize / 2) << "above its point";
  EXPECT_GT(band[3], kSize / 2 - 12) << "close above it";
  EXPECT_NEAR((band[0] + band[2]) / 2.0, kSize / 2.0, 2.0) << "centred on it";

  // Behind the eye its point would be mirrored into the view by the division; it is left out.
  label->WorldAnchor = glm::vec3(0, 0, 20);
  EXPECT_EQ(BoxOf(Draw(), dark)[2], -1);
  label->WorldAnchor = glm::vec3(60, 0, 0);  // beside the view
  EXPECT_EQ(BoxOf(Draw(), dark)[2], -1);
}

}  // namespace
}  // namespace velmora
