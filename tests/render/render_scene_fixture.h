#pragma once
// A small scene for the renderer's tests: a camera, a viewer buffer without fog, a material
// library and a terrain, all held here, with helpers to build and draw them.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "render/render_frame.h"
#include "render/scene_renderer.h"
#include "scene/bitmap_height_data.h"
#include "scene/camera.h"
#include "scene/material.h"
#include "scene/nodes.h"
#include "scene/scene.h"
#include "scene/sky_dome.h"
#include "scene/terrain_renderer.h"
#include "scene/viewer_buffer.h"
#include "scene_target.h"

namespace velmora::tests {

inline const glm::vec4 kTestBackground{0.25f, 0.5f, 0.75f, 1.0f};

struct TRenderScene {
  TScene Scene;
  TCamera* Camera = nullptr;
  TViewerBuffer Buffer;
  TMaterialLibrary Materials;
  TTerrainRenderer Terrain;
  std::unique_ptr<TBitmapHeightData> Heights;
  bool DrawTerrain = false;
  double Seconds = 0.0;
  float UiScale = 1.0f;

  TRenderScene() {
    Camera = Scene.Objects().AddNewChild<TCamera>();
    Camera->DepthOfView = 1000.0f;
    // A lens that sees 90° from top to bottom (and across the square target): the tests'
    // figures count on tan(45°) = 1 at the edges.
    Camera->FocalLength = 60.0f;  // mm
    Buffer.BackgroundColor = kTestBackground;
    Buffer.FogEnable = false;
  }

  TDummyCube& Root() const { return Scene.Objects(); }

  void LookFrom(const glm::vec3& position, const glm::vec3& direction, const glm::vec3& up = {0, 1, 0}) {
    Camera->SetPosition(position);
    Camera->BeginUpdate();
    Camera->SetUp(up);
    Camera->SetDirection(direction);
    Camera->EndUpdate();
  }

  TCube& AddCube(const glm::vec3& position, float size, const glm::vec4& colour) {
    TCube& cube = *Root().AddNewChild<TCube>();
    cube.CubeWidth = cube.CubeHeight = cube.CubeDepth = size;
    cube.SetPosition(position);
    cube.Material.SetColour(colour);
    return cube;
  }

  // The game's sky: pole up, a horizon band from -5 to 25 degrees and a zenith band to 90.
  TSkyDome& AddSky() {
    TSkyDome& sky = *Root().AddNewChild<TSkyDome>();
    sky.BeginUpdate();
    sky.SetDirection({0, 1, 0});
    sky.SetUp({0, 0, -1});
    sky.EndUpdate();
    sky.Bands.push_back({-5.0f, 25.0f, {1, 1, 1, 1}, {0, 0, 1, 1}, 9, 1});
    sky.Bands.push_back({25.0f, 90.0f, {0, 0, 1, 1}, {0.13725f, 0.13725f, 0.55686f, 1}, 9, 4});
    sky.Changed();
    return sky;
  }

  // A heightmap file of the given grey levels (top row first) under the terrain.
  void UseHeights(const std::string& file, const std::vector<std::vector<uint8_t>>& rows);

  TRenderStats Draw(TSceneRenderer& renderer, const TSceneTarget& target) {
    TRenderFrame frame;
    frame.Root = &Root();
    frame.Camera = Camera;
    frame.Buffer = &Buffer;
    frame.Terrain = DrawTerrain ? &Terrain : nullptr;
    frame.Materials = &Materials;
    frame.ViewWidth = target.Width();
    frame.ViewHeight = target.Height();
    frame.Seconds = Seconds;
    frame.UiScale = UiScale;
    return renderer.Render(frame);
  }
};

}  // namespace velmora::tests
