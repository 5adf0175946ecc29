// The renderer's arithmetic, without GL: the field of view, the lamps, the terrain's levels,
// the sky's directions and colours, the flare's pattern and the walk over the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "support/allocation_counter.h"
#include "common/clock.h"
#include "common/temp_folder.h"
#include "game/chase_camera.h"
#include "render/camera_view.h"
#include "render/frustum.h"
#include "render/lamps.h"
#include "render/lens_flare_pattern.h"
#include "render/object_batches.h"
#include "render/scene_contents.h"
#include "render/sky_geometry.h"
#include "render/terrain_tiles.h"
#include "render_scene_fixture.h"
#include "scene/gui.h"
#include "scene/hud_text.h"
#include "scene/collision_manager.h"
#include "scene/lens_flare.h"
#include "scene/terrain_height.h"
#include "support/grey_bmp.h"
#include "world/car.h"
#include "world/race_world.h"

namespace velmora {
namespace {

using tests::TRenderScene;

// --- the camera ---

TEST(CameraViewTest, AFiftyMillimetreLensSeesAHundredDegreesTopToBottom) {
  EXPECT_NEAR(VerticalFieldOfView(50), 100.389f, 1e-3f);  // 2·atan(1.2)
  EXPECT_LT(VerticalFieldOfView(100), VerticalFieldOfView(50));  // a longer lens zooms in
  EXPECT_GT(VerticalFieldOfView(0), 170.0f);                      // and a zero one does not break
}

TEST(CameraViewTest, ResizingKeepsTheVerticalAngleAndFollowsTheAspect) {
  TRenderScene scene;
  TDummyCube& holder = *scene.Root().AddNewChild<TDummyCube>();
  holder.SetPosition({100, 0, 0});
  TCamera& camera = *holder.AddNewChild<TCamera>();
  camera.SetPosition({0, 10, 20});
  camera.DepthOfView = 650;
  for (const auto& [width, height] : {std::pair{631, 758}, {1262, 758}, {300, 900}}) {
    const TCameraView view = CameraViewOf(camera, width, height);
    EXPECT_EQ(view.Position, glm::vec3(100, 10, 20));  // the absolute place
    EXPECT_FLOAT_EQ(view.FarPlane, 650);
    const glm::mat4 projection = view.ProjectionMatrix();
    EXPECT_NEAR(projection[1][1], 1.0f / 1.2f, 1e-5f);  // cot(50.2°): the same height at any size
    EXPECT_NEAR(projection[0][0], static_cast<float>(height) / width / 1.2f, 1e-5f);
  }
}

// Every corner of every box of a car, as the view projects it: x and y in [-1, 1] and in front
// of the eye means the box is whole in the picture.
void ExpectWholeInView(const TSceneNode& node, const glm::mat4& viewProjection, const std::string& what) {
  if (node.Kind() == TNodeKind::Cube) {
    const auto& cube = static_cast<const TCube&>(node);
    const glm::mat4 m = cube.AbsoluteMatrix();
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec4 local{(corner & 1 ? 0.5f : -0.5f) * cube.CubeWidth, (corner & 2 ? 0.5f : -0.5f) * cube.CubeHeight,
                            (corner & 4 ? 0.5f : -0.5f) * cube.CubeDepth, 1.0f};
      const glm::vec4 clip = viewProjection * (m * local);
      ASSERT_GT(clip.w, 0.0f) << what;
      EXPECT_LE(std::abs(clip.x / clip.w), 1.0f) << what << ", corner " << corner;
      EXPECT_LE(std::abs(clip.y / clip.w), 1.0f) << what << ", corner " << corner;
    }
  }
  for (int i = 0; i < node.Count(); ++i) ExpectWholeInView(*node.Children(i), viewProjection, what);
}

// The near chase view once cut the wagon's back off at the bottom edge. The on-board view (2)
// sits over the car's middle looking level: no lens shows a body that reaches behind it.
TEST(CameraViewTest, EveryBodyIsWholeInTheChaseViewsOnTheGrid) {
  for (const int body : {kCarTypeSedan, kCarTypeWagon, kCarTypeVan}) {
    for (const uint8_t mode : {uint8_t{0}, uint8_t{3}}) {
      for (const auto& [width, height] : {std::pair{631, 758}, {1262, 758}, {300, 900}}) {
        const std::string what = "body " + std::to_string(body) + ", view " + std::to_string(mode) + ", " +
                                 std::to_string(width) + " x " + std::to_string(height);
        TScene scene;
        TCollisionManager collisions;
        TFlatTerrain terrain{0.0f};
        TManualClock clock;
        TGLCarGameWorld world;
        world.GLScene = &scene;
        world.CollisionManager = &collisions;
        world.TerrainRenderer = &terrain;
        world.Clock = &clock;
        TGameObject* added = world.AddObject(std::make_unique<TGameCar>(&world));
        TGameCar* car = world.ChangeCarType(added->AsCar(), body);
        car->GetDirection().SetVector({1, 0, 0});  // heading along the grid
        world.FollowGround(1);

        TCamera& camera = *scene.Objects().AddNewChild<TCamera>();
        camera.FocalLength = 50.0f;  // mm, the game's lens
        camera.DepthOfView = 650.0f;
        TChaseCamera chase;
        chase.FCameraMode = mode;
        // Frames of 1/20 s take the camera to its place at once; the height follows a frame later.
        for (int frame = 0; frame < 3; ++frame) chase.UpdateCamera(camera, world, car->GetId(), 0.05);

        const TCameraView view = CameraViewOf(camera, width, height);
        ExpectWholeInView(car->Root(), view.ProjectionMatrix() * view.ViewMatrix(), what);
      }
    }
  }
}

// --- the lamps ---

TEST(LampsTest, TheNearestLampsToTheEyeComeFirst) {
  std::vector<TLamp> lamps;
  for (const float x : {50.0f, -5.0f, 300.0f, 20.0f, -100.0f, 1.0f}) {
    TLamp lamp;
    lamp.Position = {x, 0, 0};
    lamps.push_back(lamp);
  }
  const size_t capacity = lamps.capacity();
  EXPECT_EQ(SelectNearestLamps(lamps, {0, 0, 0}, 3), 3);
  EXPECT_EQ(lamps[0].Position.x, 1.0f);
  EXPECT_EQ(lamps[1].Position.x, -5.0f);
  EXPECT_EQ(lamps[2].Position.x, 20.0f);
  EXPECT_EQ(lamps.capacity(), capacity);
  EXPECT_EQ(SelectNearestLamps(lamps, {290, 0, 0}, 8), 6);  // fewer lamps than asked for
  EXPECT_EQ(lamps[0].Position.x, 300.0f);
}

TEST(LampsTest, ASpotShinesAlongItsDirectionTurnedWithItsNode) {
  TLightSource light;
  light.SpotCutOff = 50;
  // The node pitched up by 90 degrees: its -Z points down.
  const glm::mat4 world = glm::rotate(glm::translate(glm::mat4(1.0f), {1, 2, 3}), glm::radians(-90.0f), {1, 0, 0});
  const TLamp lamp = LampOf(light, world);
  EXPECT_EQ(lamp.Position, glm::vec3(1, 2, 3));
  EXPECT_NEAR(lamp.SpotDirection.y, -1.0f, 1e-5f);
  EXPECT_NEAR(lamp.SpotCosCutOff, std::cos(glm::radians(50.0f)), 1e-6f);
  EXPECT_EQ(lamp.Reach, kSpotReach);

  light.SpotCutOff = 180;  // all round
  EXPECT_EQ(LampOf(light, world).SpotCosCutOff, -1.0f);
  EXPECT_EQ(LampOf(light, world).Reach, kPointReach);
}

// Which shapes a lamp can light decides which pay for it per pixel: a "no" where light falls
// would leave a lit face dark, so every case near an edge must answer yes.
TEST(LampsTest, ALampReachesASphereWithinItsReachAndCone) {
  TLamp point;
  point.Position = {0, 0, 0};
  point.Reach = 50;
  TLamp spot = point;
  spot.Reach = 160;
  spot.SpotDirection = {0, 0, -1};
  spot.SpotCosCutOff = std::cos(glm::radians(50.0f));
  struct TCase {
    const char* What;
    const TLamp& Lamp;
    glm::vec3 Centre;
    float Radius;
    bool Reaches;
  };
  const TCase cases[] = {
      {"point: well inside", point, {10, 0, 0}, 1, true},
      {"point: beyond its reach", point, {60, 0, 0}, 5, false},
      {"point: the edge of the sphere inside the reach", point, {60, 0, 0}, 11, true},
      {"spot: ahead", spot, {0, 0, -100}, 1, true},
      {"spot: behind, close", spot, {0, 0, 10}, 1, false},
      {"spot: beyond its reach ahead", spot, {0, 0, -170}, 5, false},
      {"spot: 60 degrees off its axis", spot, {std::sin(glm::radians(60.0f)) * 50, 0, -std::cos(glm::radians(60.0f)) * 50}, 1, false},
      {"spot: 60 degrees off, wide enough to reach into the cone", spot,
       {std::sin(glm::radians(60.0f)) * 50, 0, -std::cos(glm::radians(60.0f)) * 50}, 12, true},
      {"spot: the lamp inside the sphere", spot, {0, 0, 3}, 5, true},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(LampReachesSphere(c.Lamp, c.Centre, c.Radius), c.Reaches) << c.What;
  }
}

// A long wall's bounding sphere reaches far past the wall: the lamp is left out only when no
// point of the wall itself is in reach.
TEST(LampsTest, ALampReachesABoxOnlyWhereTheBoxIsInReach) {
  const glm::mat4 one(1.0f);
  const glm::vec3 box{0.5f};
  const glm::vec3 flat{0.5f, 0.5f, 0.0f};
  // A wall 180 long, 20 high and 2 thick, its middle 250 away: its sphere is in reach.
  const glm::mat4 wall = glm::scale(glm::translate(one, {250, 0, 0}), {2, 20, 180});
  // A bar 40 long, tilted 30 degrees: its nearest point is about 182 away.
  const glm::mat4 tilted = glm::translate(one, {200, 0, 0}) * glm::rotate(one, glm::radians(30.0f), {0, 0, 1}) *
                           glm::scale(one, {40, 2, 2});
  glm::mat4 sheared = wall;
  sheared[1] = glm::vec4(1, 20, 0, 0);  // its up axis leans toward X: not a box any more
  struct TCase {
    const char* What;
    glm::mat4 Model;
    glm::vec3 Half;
    float Reach;
    bool Reaches;
  };
  const TCase cases[] = {
      {"the wall's face, 249 away", wall, box, 160, false},
      {"the wall end on, its end 159 away", glm::scale(glm::translate(one, {249, 0, 0}), {180, 20, 2}), box, 160, true},
      {"a plane 159 away", glm::scale(glm::translate(one, {0, 0, -159}), {10, 10, 1}), flat, 160, true},
      {"a plane 161 away", glm::scale(glm::translate(one, {0, 0, -161}), {10, 10, 1}), flat, 160, false},
      {"the tilted bar", tilted, box, 160, false},
      {"the tilted bar, a reach of 190", tilted, box, 190, true},
      {"a sheared wall", sheared, box, 160, true},
  };
  for (const TCase& c : cases) {
    TLamp lamp;
    lamp.Position = {0, 0, 0};
    lamp.Reach = c.Reach;
    EXPECT_EQ(LampReachesBox(lamp, MakeOrientedBox(c.Model, c.Half)), c.Reaches) << c.What;
  }
}

// A headlight's cone is narrow: a road tile beside or behind it takes no light from it, though
// its sphere does reach into the cone.
TEST(LampsTest, ASpotReachesABoxOnlyWhereItsConeTakesItIn) {
  const glm::mat4 one(1.0f);
  const glm::vec3 flat{0.5f, 0.0f, 0.5f};  // a tile lying in X and Z
  const auto tile = [&](float x, float y, float z, float size) {
    return MakeOrientedBox(glm::scale(glm::translate(one, {x, y, z}), {size, 1, size}), flat);
  };
  struct TCase {
    const char* What;
    TOrientedBox Box;
    bool Reaches;
  };
  // A spot 1 unit up, shining along -Z and 10 degrees down, with a 20-degree half angle.
  const TCase cases[] = {
      {"the tile it shines on, 30 ahead", tile(0, 0, -30, 20), true},
      {"the tile under it", tile(0, 0, 0, 20), true},
      {"a tile 30 behind", tile(0, 0, 30, 20), false},
      {"a tile 30 ahead and 40 aside", tile(40, 0, -30, 20), false},
      {"a tile ahead and aside whose sphere reaches the cone", tile(26, 0, -30, 20), false},
      {"a tile 30 ahead, its edge in the cone", tile(20, 0, -30, 20), true},
      {"a wide tile far ahead", tile(0, 0, -120, 200), true},
  };
  TLamp lamp;
  lamp.Position = {0, 1, 0};
  lamp.Reach = kSpotReach;
  lamp.SpotDirection = glm::normalize(glm::vec3(0, -std::tan(glm::radians(10.0f)), -1));
  lamp.SpotCosCutOff = std::cos(glm::radians(20.0f));
  for (const TCase& c : cases) {
    EXPECT_EQ(LampReachesBox(lamp, c.Box), c.Reaches) << c.What;
  }
  const TOrientedBox aside = cases[4].Box;
  EXPECT_TRUE(LampReachesSphere(lamp, aside.Centre, BoxBoundingRadius(aside))) << "the sphere test alone says yes";
  // All round: only the reach counts.
  lamp.SpotCosCutOff = -1.0f;
  EXPECT_TRUE(LampReachesBox(lamp, tile(0, 0, 30, 20)));
}

TEST(ObjectBatchesTest, AnInstancesBoundingSphereHoldsItsWholeShape) {
  // A 4 x 2 x 6 box, a plane 105 across, a cylinder of radius 3 and height 10.
  TObjectInstance box{};
  box.Model = glm::scale(glm::mat4(1.0f), {4, 2, 6});
  box.Shape = {1, 1, 1, 1};
  const float boxCorner = glm::length(glm::vec3(2, 1, 3));
  EXPECT_GE(InstanceBoundingRadius(TShapeKind::Cube, box), boxCorner);
  EXPECT_LE(InstanceBoundingRadius(TShapeKind::Cube, box), 2 + 1 + 3.0f);

  TObjectInstance plane{};
  plane.Model = glm::scale(glm::mat4(1.0f), {105, 105, 1});
  EXPECT_GE(InstanceBoundingRadius(TShapeKind::Quad, plane), 105 * std::sqrt(0.5f));
  EXPECT_EQ(InstanceBoundingRadius(TShapeKind::Quad, plane), InstanceBoundingRadius(TShapeKind::QuadGrid, plane));

  TObjectInstance cylinder{};
  cylinder.Model = glm::scale(glm::mat4(1.0f), {1, 10, 1});
  cylinder.Shape = {0, 3, 1, 1};  // a cone: the wider end counts
  EXPECT_GE(InstanceBoundingRadius(TShapeKind::Cylinder, cylinder), glm::length(glm::vec2(3, 5)));
}

// --- the terrain's levels ---

TEST(TerrainTilesTest, EachLevelHalvesTheGridAndKeepsAFullSkirt) {
  const TTerrainTileLayout layout(32);
  EXPECT_EQ(layout.Levels(), 6);  // 32, 16, 8, 4, 2 and 1 cells a side
  for (int level = 0; level < layout.Levels(); ++level) {
    const int cells = 32 >> level;
    EXPECT_EQ(layout.Level(level).Count, (cells * cells + 4 * cells) * 6) << "level " << level;
  }
  EXPECT_EQ(TTerrainTileLayout(24).Levels(), 4);  // 24, 12, 6, 3
  const auto& indices = layout.Indices();
  EXPECT_LT(*std::max_element(indices.begin(), indices.end()), static_cast<uint32_t>(layout.VertexCount()));
}

std::vector<std::vector<uint8_t>> Noise(int size, uint32_t seed) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(size), std::vector<uint8_t>(static_cast<size_t>(size)));
  for (auto& row : rows) {
    for (auto& v : row) {
      seed = seed * 1664525u + 1013904223u;
      v = static_cast<uint8_t>(seed >> 24);
    }
  }
  return rows;
}

TEST(TerrainTilesTest, FlatGroundNeedsNoDetailAndBumpsDo) {
  const TTerrainTileLayout layout(16);
  const TTerrainTile flat = BuildTerrainTile(nullptr, 0, 0, layout);
  for (int level = 0; level < layout.Levels(); ++level) EXPECT_EQ(flat.LevelError[static_cast<size_t>(level)], 0.0f);

  tests::TTempFolder folder;
  const std::string file = (folder.Path() / "noise.bmp").string();
  testing::WriteGreyBmp(file, Noise(32, 7));
  const TBitmapHeightData heights(file);
  const TTerrainTile bumpy = BuildTerrainTile(&heights, 16, 0, layout);
  EXPECT_EQ(bumpy.LevelError[0], 0.0f);
  for (int level = 1; level < layout.Levels(); ++level) {
    EXPECT_GT(bumpy.LevelError[static_cast<size_t>(level)], 0.0f);
    EXPECT_GE(bumpy.LevelError[static_cast<size_t>(level)], bumpy.LevelError[static_cast<size_t>(level - 1)]);
  }
  EXPECT_EQ(bumpy.Vertices.size(), static_cast<size_t>(layout.VertexCount()));
  EXPECT_EQ(bumpy.Vertices[0].H, heights.Sample(16, 0));
}

// Where a tile meets a neighbour drawn coarser, the two edges part by at most the coarse
// level's error, and the skirts reach further down than that, so no gap shows.
TEST(TerrainTilesTest, SkirtsReachBelowTheWidestCrackBetweenLevels) {
  tests::TTempFolder folder;
  const std::string file = (folder.Path() / "noise.bmp").string();
  testing::WriteGreyBmp(file, Noise(64, 11));
  const TBitmapHeightData heights(file);
  const TTerrainTileLayout layout(16);
  const TTerrainTile left = BuildTerrainTile(&heights, 0, 0, layout);
  const TTerrainTile right = BuildTerrainTile(&heights, 16, 0, layout);
  const int side = 17;
  for (int level = 1; level < layout.Levels(); ++level) {
    const int step = 1 << level;
    // The shared edge is x = 16 of the left tile and x = 0 of the right one.
    for (int y = 0; y <= 16; ++y) {
      const int y0 = y / step * step, y1 = std::min(y0 + step, 16);
      const float t = static_cast<float>(y - y0) / step;
      const float coarse = right.Vertices[static_cast<size_t>(y0 * side)].H * (1 - t) +
                           right.Vertices[static_cast<size_t>(y1 * side)].H * t;
      const float fine = left.Vertices[static_cast<size_t>(y * side + 16)].H;
      const float crack = std::abs(coarse - fine);
      // The lowered copy of the right tile's x = 0 edge is the last run of vertices.
      const float skirtBottom = right.Vertices[static_cast<size_t>(side * side + 3 * side + y)].H;
      EXPECT_LE(crack, right.LevelError[static_cast<size_t>(level)] + 1e-3f);
      EXPECT_LT(skirtBottom, std::min(coarse, fine));
    }
  }
}

TEST(TerrainTilesTest, TheLevelFollowsDistanceQualityDistanceAndPrecision) {
  const std::array<float, kMaxTerrainLevels> errors{0.0f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
  struct TCase {
    float Distance, QualityDistance;
    float Precision;
    int Level;
  };
  for (const TCase& c : {TCase{100, 150, 100, 0},    // inside the quality distance: full detail
                         {160, 150, 100, 0},    // 0.1 units allowed just past it
                         {300, 150, 100, 2},    // 1.5 units
                         {550, 150, 100, 4},    // 4 units
                         {550, 150, 20, 1},     // a finer precision keeps more
                         {550, 500, 100, 1},    // a longer quality distance too
                         {9000, 150, 1000, 5}}) {  // never past the coarsest level
    EXPECT_EQ(ChooseTerrainLevel(errors, 6, c.Distance, c.QualityDistance, c.Precision, true), c.Level)
        << c.Distance << " " << c.QualityDistance << " " << c.Precision;
  }
  // Next to the eye, a filled tile loses no detail at the levels that are as flat as its
  // full one, and only there; a wire frame, which shows every triangle, keeps them all.
  const std::array<float, kMaxTerrainLevels> flat{};
  const std::array<float, kMaxTerrainLevels> flatAtFirst{0.0f, 0.0f, 0.0f, 0.25f, 0.5f, 1.0f};
  for (const float distance : {0.0f, 100.0f, 150.0f}) {
    EXPECT_EQ(ChooseTerrainLevel(flat, 6, distance, 150, 100, true), 5) << distance;
    EXPECT_EQ(ChooseTerrainLevel(flatAtFirst, 6, distance, 150, 100, true), 2) << distance;
    EXPECT_EQ(ChooseTerrainLevel(flat, 6, distance, 150, 100, false), 0) << distance;
  }
}

// --- the sky ---

TEST(SkyGeometryTest, TheGamesDomeMeasuresElevationFromTheWorldsHorizon) {
  TRenderScene scene;
  TSkyDome& sky = scene.AddSky();
  const glm::mat3 rotation(sky.AbsoluteMatrix());
  const glm::vec3 zenith = SkyDirection(rotation, 0, 90);
  EXPECT_NEAR(zenith.y, 1.0f, 1e-5f);
  EXPECT_NEAR(SkyDirection(rotation, 123, 0).y, 0.0f, 1e-5f);
  EXPECT_NEAR(SkyDirection(rotation, 40, 30).y, 0.5f, 1e-5f);
  std::vector<TSkyBandVertex> triangles;
  BuildSkyBandTriangles(sky, rotation, triangles);
  EXPECT_EQ(triangles.size(), static_cast<size_t>((9 * 1 + 9 * 4) * 6));
  for (const TSkyBandVertex& v : triangles) {
    // Each corner's blend matches its elevation within its band.
    const float elevation = glm::degrees(std::asin(v.Direction.y));
    const TSkyDomeBand& band = sky.Bands[static_cast<size_t>(v.Band)];
    EXPECT_NEAR(elevation, band.StartAngle + v.Blend * (band.StopAngle - band.StartAngle), 1e-3f);
  }
}

TEST(SkyGeometryTest, TheSkysColourBlendsWithinEachBand) {
  TRenderScene scene;
  const TSkyDome& sky = scene.AddSky();
  EXPECT_EQ(SkyColourAt(sky, -5), sky.Bands[0].StartColor);
  EXPECT_EQ(SkyColourAt(sky, 10), glm::mix(sky.Bands[0].StartColor, sky.Bands[0].StopColor, 0.5f));
  EXPECT_EQ(SkyColourAt(sky, 90), sky.Bands[1].StopColor);
  EXPECT_EQ(SkyColourAt(sky, -30), sky.Bands[0].StartColor);  // below every band: the nearest edge
}

TEST(SkyGeometryTest, StarsSitAtTheirPlaceWithAFlickerOfTheirOwn) {
  TRenderScene scene;
  TSkyDome& sky = scene.AddSky();
  sky.Stars.push_back({0, 90, 0, {1, 1, 1, 1}});
  sky.Stars.push_back({0, 10, 2.5f, {1, 0.8f, 0.8f, 1}});
  std::vector<TStarPoint> stars;
  BuildStarPoints(sky, glm::mat3(sky.AbsoluteMatrix()), stars);
  ASSERT_EQ(stars.size(), 2u);
  EXPECT_NEAR(stars[0].Direction.y, 1.0f, 1e-5f);
  EXPECT_GT(stars[0].Size, stars[1].Size);  // the brighter star is larger
  EXPECT_GT(stars[0].Colour.r, stars[1].Colour.r);
  EXPECT_NE(stars[0].Phase, stars[1].Phase);
}

// --- the lens flare ---

TEST(LensFlarePatternTest, TheSeedFixesThePattern) {
  const auto a = BuildLensFlarePattern(1000, 978, 4, 8);
  const auto b = BuildLensFlarePattern(1000, 978, 4, 8);
  const auto c = BuildLensFlarePattern(1000, 979, 4, 8);
  ASSERT_EQ(a.size(), b.size());
  int rings = 0, streaks = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Angle, b[i].Angle);
    EXPECT_EQ(a[i].Length, b[i].Length);
    EXPECT_EQ(a[i].Position, b[i].Position);
    rings += a[i].Part == TFlarePart::Ring;
    streaks += a[i].Part == TFlarePart::Streak;
    if (a[i].Part == TFlarePart::Streak) {
      EXPECT_EQ(a[i].Length, 500.0f);  // the streaks span Size
    }
  }
  EXPECT_EQ(rings, 8);
  EXPECT_EQ(streaks, 4);
  bool differs = false;
  for (size_t i = 0; i < a.size(); ++i) differs = differs || a[i].Position != c[i].Position;
  EXPECT_TRUE(differs);
}

// --- the walk over the scene ---

struct TWalk {
  TRenderScene Scene;
  TSceneContents Contents;

  TWalk() { Scene.LookFrom({0, 0, 50}, {0, 0, -1}); }

  void Collect() {
    const TCameraView view = CameraViewOf(*Scene.Camera, 100, 100);
    CollectScene(Scene.Root(), view, TFrustum(view.ProjectionMatrix() * view.ViewMatrix()), Contents);
  }
  size_t Shapes() const { return static_cast<size_t>(Contents.Objects.InstanceCount()); }
};

TEST(SceneContentsTest, OnlyVisibleShapesInViewAreCollected) {
  TWalk walk;
  TCube& seen = walk.Scene.AddCube({0, 0, 0}, 2, {1, 0, 0, 1});
  walk.Scene.AddCube({0, 0, 100}, 2, {1, 0, 0, 1});  // behind the eye
  walk.Scene.AddCube({0, 0, -2000}, 2, {1, 0, 0, 1});  // beyond the depth of view
  TCube& hidden = walk.Scene.AddCube({5, 0, 0}, 2, {1, 0, 0, 1});
  hidden.Visible = false;
  hidden.AddNewChild<TCube>();
  seen.AddNewChild<TCube>()->SetPosition({0, 3, 0});
  TArrowLine& arrow = *walk.Scene.Root().AddNewChild<TArrowLine>();
  arrow.SetDirection({0, -1, 0});
  walk.Scene.Root().AddNewChild<THUDText>()->AddNewChild<TCube>();  // the overlay's subtree
  walk.Scene.Root().AddNewChild<TGuiForm>();
  walk.Collect();
  EXPECT_EQ(walk.Shapes(), 2u + 3u);  // two cubes, and the arrow's shaft and heads
  EXPECT_EQ(walk.Contents.CulledShapes, 2);
}

TEST(SceneContentsTest, LightsSkyAndFlareAreFound) {
  TWalk walk;
  TSkyDome& sky = walk.Scene.AddSky();
  TSprite& sun = *sky.AddNewChild<TSprite>();
  sun.SetPosition({140, 100, 75});
  sun.Width = 60;
  TSprite& moon = *sky.AddNewChild<TSprite>();
  moon.Visible = false;
  TLightSource& off = *walk.Scene.Root().AddNewChild<TLightSource>();
  off.Shining = false;
  TCube& car = walk.Scene.AddCube({10, 0, 0}, 1, {0, 0, 1, 1});
  car.AddNewChild<TLightSource>()->SetPosition({0, 10, 0});
  walk.Scene.Root().AddNewChild<TLensFlare>()->SetPosition({1e9f, 0, 0});
  walk.Collect();
  EXPECT_EQ(walk.Contents.SkyDome, &sky);
  ASSERT_EQ(walk.Contents.SkySprites.size(), 1u);
  const glm::vec3 towardSun = glm::normalize(glm::vec3(140, 75, -100));
  EXPECT_NEAR(glm::dot(walk.Contents.SkySprites[0].Direction, towardSun), 1.0f, 1e-5f);
  EXPECT_NEAR(walk.Contents.SkySprites[0].HalfWidth, 30.0f / glm::length(glm::vec3(140, 100, 75)), 1e-5f);
  ASSERT_EQ(walk.Contents.Lamps.size(), 1u);
  EXPECT_EQ(walk.Contents.Lamps[0].Position, glm::vec3(10, 10, 0));
  EXPECT_NE(walk.Contents.LensFlare, nullptr);
}

TEST(SceneContentsTest, AWalkOverAnUnchangedSceneAllocatesNothing) {
  TWalk walk;
  for (int i = 0; i < 200; ++i) {
    TCube& cube = walk.Scene.AddCube({i % 20 - 10.0f, i / 20 - 5.0f, 0}, 0.5f, {0, 1, 0, 1});
    if (i % 3 == 0) cube.AddNewChild<TLightSource>();
  }
  walk.Scene.AddSky().AddNewChild<TSprite>()->SetPosition({0, 0, 100});
  walk.Collect();
  const tests::TAllocationCounter allocations;
  walk.Collect();
  SelectNearestLamps(walk.Contents.Lamps, {0, 0, 50}, kMaxLamps);
  EXPECT_EQ(allocations.Count(), 0u);
  EXPECT_EQ(walk.Shapes(), 200u);
}

}  // namespace
}  // namespace velmora
