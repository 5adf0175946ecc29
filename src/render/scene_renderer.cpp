#include "render/scene_renderer.h"

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "game/course_map_view.h"
#include "render/course_map_renderer.h"
#include "render/frame_lighting.h"
#include "render/frustum.h"
#include "render/gl_check.h"
#include "render/lamps.h"
#include "render/lens_flare_renderer.h"
#include "render/object_renderer.h"
#include "render/sky_renderer.h"
#include "render/terrain_drawer.h"
#include "render/texture_cache.h"
#include "scene/camera.h"
#include "scene/material.h"
#include "scene/terrain_renderer.h"
#include "scene/viewer_buffer.h"

namespace velmora {

namespace {
const char* const kSkinMaterial = "Gui";  // the library material the forms' frames are cut from
const glm::vec4 kNoBackground{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

TSceneRenderer::TSceneRenderer(const std::string& fontFile)
    : FTextures(std::make_unique<TTextureCache>()),
      FObjects(std::make_unique<TObjectRenderer>()),
      FTerrain(std::make_unique<TTerrainDrawer>()),
      FSky(std::make_unique<TSkyRenderer>()),
      FLensFlare(std::make_unique<TLensFlareRenderer>()),
      FOverlay(std::make_unique<TOverlayRenderer>(fontFile)),
      FCourseMap(std::make_unique<TCourseMapRenderer>()) {
  CheckGlError("creating the scene renderer");
}

TSceneRenderer::~TSceneRenderer() = default;

float TSceneRenderer::LensFlareVisibility() const { return FLensFlare->Visibility(); }


void TSceneRenderer::UpdateSkin(const TMaterialLibrary* materials) {
  const TLibMaterial* skin = materials ? materials->Find(kSkinMaterial) : nullptr;
  const TPicture* picture = skin ? skin->Material.Texture.get() : nullptr;
  const uint32_t revision = skin ? skin->Revision : 0;
  if (picture == FSkinPicture && revision == FSkinRevision) return;
  FOverlay->SetSkin(picture);
  FSkinPicture = picture;
  FSkinRevision = revision;
}

TRenderStats TSceneRenderer::Render(const TRenderFrame& frame) {
  FStats = {};
  RenderView(frame);
  if (frame.Terrain) frame.Terrain->LastTriangleCount = FStats.TerrainTriangles;
  UpdateSkin(frame.Materials);
  if (frame.Root) {
    FOverlay->Draw(*frame.Root, frame.ViewWidth, frame.ViewHeight);
    FStats.DrawCalls += FOverlay->LastDrawCallCount();
  }
  if (frame.CourseMap && frame.CourseMap->Course) {
    FCourseMap->Draw(*frame.CourseMap, frame.ViewWidth, frame.ViewHeight);
    FStats.DrawCalls += 1;
  }
  return FStats;
}

void TSceneRenderer::RenderView(const TRenderFrame& frame) {
  const int width = std::max(frame.ViewWidth, 1);
  const int height = std::max(frame.ViewHeight, 1);
  glViewport(0, 0, width, height);
  const glm::vec4 background = frame.Buffer ? frame.Buffer->BackgroundColor : kNoBackground;
  glClearColor(background.r, background.g, background.b, background.a);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!frame.Camera || !frame.Root) return;

  const TCameraView view = CameraViewOf(*frame.Camera, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  const glm::mat4 viewProjection = view.ProjectionMatrix() * view.ViewMatrix();
  const TFrustum frustum(viewProjection);
  CollectScene(*frame.Root, view, frustum, FContents);
  const int lamps = SelectNearestLamps(FContents.Lamps, view.Position, kMaxLamps);
  const TFrameLighting lighting =
      MakeFrameLighting(view.Position, FContents.SkyDome, FContents.SkySprites, FContents.Lamps, lamps, frame.Buffer);

  FObjects->Upload(FContents.Objects, viewProjection, lighting);
  FStats.DrawCalls += FObjects->Draw(FContents.Objects, false, *FTextures, FStats.Triangles);
  if (frame.Terrain) {
    FStats.DrawCalls += FTerrain->Draw(*frame.Terrain, frame.Materials, view, viewProjection, frustum, lighting,
                                       *FTextures, FStats.TerrainTriangles);
    FStats.Triangles += FStats.TerrainTriangles;
  }
  FStats.DrawCalls += FSky->Draw(FContents, view, viewProjection, frame.Seconds, *FTextures, FStats.Triangles);
  FStats.DrawCalls += FObjects->Draw(FContents.Objects, true, *FTextures, FStats.Triangles);
  FStats.DrawCalls += FLensFlare->Draw(FContents, view, viewProjection);
  glDisable(GL_DEPTH_TEST);
  CheckGlError("rendering the scene");
}

}  // namespace velmora
