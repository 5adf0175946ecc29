/*
 * Turns one frame description into pixels in two steps. Prepare copies the description, gathers
 * the visible scene, its lighting and the overlay, and feeds what shapes the picture into two
 * fingerprints, one for the view and one for the overlay. DrawPrepared draws from those stored
 * members through DrawView, the overlay and the course map, then swaps the fingerprints so that
 * the next Prepare compares against what was drawn. Each DrawPrepared therefore needs its own
 * Prepare first.
 */
#include "render/scene_renderer.h"

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "common/ui_scale.h"
#include "scene/course_map_view.h"
#include "render/course_map_renderer.h"
#include "render/overlay_batch_builder.h"
#include "render/frame_lighting.h"
#include "render/frustum.h"
#include "render/gl_check.h"
#include "render/lamps.h"
#include "render/lens_flare_renderer.h"
#include "render/object_renderer.h"
#include "render/resolution_scale.h"
#include "render/sky_renderer.h"
#include "render/terrain_drawer.h"
#include "render/texture_cache.h"
#include "render/view_target.h"
#include "scene/camera.h"
#include "scene/material.h"
#include "scene/sky_dome.h"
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

void TSceneRenderer::SetDetail(const TDetailLevel level) {
  FDetail = level;
  FTerrain->SetDetail(level);
  FObjects->SetLampCorners(level == TDetailLevel::Low ? TObjectRenderer::TLampCorners::OwnCorners
                                                      : TObjectRenderer::TLampCorners::FineGrid);
}

void TSceneRenderer::SetViewScale(const std::optional<float> scale) {
  if (!scale) {
    FViewScale.reset();
    return;
  }
  FViewScale = std::clamp(*scale, kLowestViewScale, kFullViewScale);
}


void TSceneRenderer::UpdateSkin(const TMaterialLibrary* materials) {
  const TLibMaterial* skin = materials ? materials->Find(kSkinMaterial) : nullptr;
  const TPicture* picture = skin ? skin->Material.Texture.get() : nullptr;
  const uint32_t revision = skin ? skin->Revision : 0;
  // The revision is compared too, since a picture can change while its address stays. With no
  // library or no such material the result is null and 0, the fields' starting values, so SetSkin
  // is not called until a skin turns up.
  if (picture == FSkinPicture && revision == FSkinRevision) return;
  FOverlay->SetSkin(picture);
  FSkinPicture = picture;
  FSkinRevision = revision;
}

TFrameChange TSceneRenderer::Prepare(const TRenderFrame& frame) {
  FFrame = frame;
  const int width = std::max(frame.ViewWidth, 1);
  const int height = std::max(frame.ViewHeight, 1);
  FPrepared.Clear();
  FPrepared.Add(frame.ViewWidth);
  FPrepared.Add(frame.ViewHeight);
  FPrepared.Add(FViewScale ? *FViewScale : 0.0f);
  FPrepared.Add(static_cast<int>(FDetail));
  // The count grows with each drawn frame while passes join, so the next frame differs and gets
  // drawn even in a still scene.
  FPrepared.Add(FPassesShown);
  AddBuffer(FPrepared, frame.Buffer);
  FAnimated = false;
  FHasView = frame.Camera && frame.Root;
  FPrepared.Add(FHasView);
  if (FHasView) {
    FView = CameraViewOf(*frame.Camera, width, height);
    FViewProjection = FView.ProjectionMatrix() * FView.ViewMatrix();
    CollectScene(*frame.Root, FView, TFrustum(FViewProjection), FContents);
    const int lamps = SelectNearestLamps(FContents.Lamps, FView.Position, kMaxLamps);
    FLighting = MakeFrameLighting(FView.Position, FContents.SkyDome, FContents.SkySprites, FContents.Lamps, lamps,
                                  frame.Buffer);
    FPrepared.Add(FViewProjection);
    FPrepared.Add(FView.Position);
    FPrepared.Add(FView.FarPlane);
    AddContents(FPrepared, FContents, FLighting);
    AddTerrain(FPrepared, frame.Terrain, frame.Materials);
    const TSkyDome* sky = FContents.SkyDome;
    // The time enters the fingerprint only when stars twinkle. Added always, it would make a still
    // sky look new every frame.
    if (sky && sky->Twinkle && !sky->Stars.empty()) {
      FAnimated = true;
      FPrepared.Add(frame.Seconds);
    }
    if (FContents.LensFlare) {
      // The probe is read before Visibility is taken, so a finished measurement counts in this
      // frame's comparison. While one is still running, FAnimated asks for further frames.
      FLensFlare->ReadProbe();
      FPrepared.Add(FLensFlare->Visibility());
      FAnimated = FAnimated || FLensFlare->Measuring();
    }
  }
  if (FPassesShown < kEveryPass) FAnimated = true;
  UpdateSkin(frame.Materials);
  FPreparedOverlay.Clear();
  FPreparedOverlay.Add(FSkinPicture);
  FPreparedOverlay.Add(FSkinRevision);
  FPreparedOverlay.Add(frame.UiScale);
  if (frame.Root) {
    const int layoutWidth = LayoutSide(frame.ViewWidth, frame.UiScale);
    // Labels stand where their points are seen, in the overlay's own pixels.
    TOverlayView labels;
    labels.ViewProjection = FViewProjection;
    // The layout works in scaled units: 1920 pixels at a UiScale of 1.5 are 1280 wide. The lower
    // bound keeps a scale of 0 from dividing by zero.
    labels.Width = static_cast<float>(width) / std::max(frame.UiScale, 1e-3f);
    labels.Height = static_cast<float>(height) / std::max(frame.UiScale, 1e-3f);
    // Without a camera, FViewProjection may still hold an earlier frame's matrix, so no labels are
    // placed by it.
    FOverlay->Build(*frame.Root, layoutWidth, FHasView ? &labels : nullptr);
    AddOverlay(FPreparedOverlay, FOverlay->Built());
  }
  if (frame.CourseMap && frame.CourseMap->Course) {
    // Field by field: a dot's padding bytes would make every frame look new.
    const TCourseMapView& map = *frame.CourseMap;
    FPreparedOverlay.Add(map.CourseVersion);
    FPreparedOverlay.Add(glm::vec4(map.Left, map.Top, map.Width, map.Height));
    for (const TCourseMapDot& dot : map.Dots) {
      FPreparedOverlay.Add(dot.Cell);
      FPreparedOverlay.Add(dot.Colour);
      FPreparedOverlay.Add(dot.Local);
    }
  }
  // Before the first drawn frame there is nothing to compare with, so both parts count as changed.
  return {!FDrewOnce || !(FPrepared == FDrawn), !FDrewOnce || !(FPreparedOverlay == FDrawnOverlay)};
}

TRenderStats TSceneRenderer::DrawPrepared() {
  FStats = {};
  const int width = std::max(FFrame.ViewWidth, 1);
  const int height = std::max(FFrame.ViewHeight, 1);
  FStats.ViewScale = FViewScale ? *FViewScale : kFullViewScale;
  if (FViewScale) {
    if (!FViewTarget) FViewTarget = std::make_unique<TViewTarget>();
    const int scaledWidth = TViewTarget::ScaledSide(width, *FViewScale);
    const int scaledHeight = TViewTarget::ScaledSide(height, *FViewScale);
    const GLuint window = FViewTarget->Bind(scaledWidth, scaledHeight);
    DrawView(scaledWidth, scaledHeight);
    FViewTarget->Present(window, width, height);
    glViewport(0, 0, width, height);
  } else {
    DrawView(width, height);
  }
  // FStats was reset above, so a terrain that DrawView skipped reports 0 triangles rather than the
  // last count.
  if (FFrame.Terrain) FFrame.Terrain->LastTriangleCount = FStats.TerrainTriangles;
  if (FFrame.Root) {
    FOverlay->DrawBuilt(FFrame.ViewWidth, FFrame.ViewHeight, FFrame.UiScale);
    FStats.DrawCalls += FOverlay->LastDrawCallCount();
  }
  if (FFrame.CourseMap && FFrame.CourseMap->Course) {
    FCourseMap->Draw(*FFrame.CourseMap, FFrame.ViewWidth, FFrame.ViewHeight, FFrame.UiScale);
    FStats.DrawCalls += 1;
  }
  // Only a drawn frame becomes the reference: a Prepare whose frame is skipped leaves FDrawn
  // alone, so later changes are still measured against the picture on screen.
  FDrawn.Swap(FPrepared);
  FDrawnOverlay.Swap(FPreparedOverlay);
  FPrepared.Clear();
  FPreparedOverlay.Clear();
  FDrewOnce = true;
  // Joining runs 0, 1, 2 over three drawn frames and stops there; skipped frames do not advance
  // it.
  if (FPassesShown < kEveryPass) ++FPassesShown;
  return FStats;
}

void TSceneRenderer::DrawView(const int width, const int height) {
  glViewport(0, 0, width, height);
  const glm::vec4 background = FFrame.Buffer ? FFrame.Buffer->BackgroundColor : kNoBackground;
  glClearColor(background.r, background.g, background.b, background.a);
  glClearDepth(1.0);
  // glClear obeys the depth mask, so with depth writes left off by an earlier pass the old depths
  // would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!FHasView) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  const TFrustum frustum(FViewProjection);
  const bool shapes = FPassesShown >= kEveryPass;
  if (shapes) {
    // One upload serves both Draw calls, the opaque one here and the blended one after the sky.
    FObjects->Upload(FContents.Objects, FViewProjection, FLighting);
    FStats.DrawCalls += FObjects->Draw(FContents.Objects, false, *FTextures, FStats.Triangles);
  }
  if (FFrame.Terrain && FPassesShown >= kWithTerrain) {
    // Draw sets its triangle counter to 0 first, so the terrain gets its own, added to the total
    // afterwards.
    FStats.DrawCalls += FTerrain->Draw(*FFrame.Terrain, FFrame.Materials, FView, FViewProjection, frustum, FLighting,
                                       *FTextures, FStats.TerrainTriangles);
    FStats.Triangles += FStats.TerrainTriangles;
  }
  FStats.DrawCalls += FSky->Draw(FContents, FView, FViewProjection, FFrame.Seconds, *FTextures, FStats.Triangles);
  // No shapes were uploaded for such a frame, so it ends here, with the depth test off as the full
  // path leaves it.
  if (!shapes) {
    glDisable(GL_DEPTH_TEST);
    CheckGlError("rendering the scene");
    return;
  }
  // Blended shapes mix with the colours already there, so the opaque ones, the ground and the sky
  // have to be in place.
  FStats.DrawCalls += FObjects->Draw(FContents.Objects, true, *FTextures, FStats.Triangles);
  // The flare is laid out in the pixels it is drawn into.
  TCameraView drawn = FView;
  drawn.ViewportWidth = width;
  drawn.ViewportHeight = height;
  FStats.DrawCalls += FLensFlare->Draw(FContents, drawn, FViewProjection);
  glDisable(GL_DEPTH_TEST);
  CheckGlError("rendering the scene");
}

}  // namespace velmora
