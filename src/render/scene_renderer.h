#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>
#include <string>

#include "common/view_quality_settings.h"
#include "render/camera_view.h"
#include "render/frame_fingerprint.h"
#include "render/frame_lighting.h"
#include "render/overlay_renderer.h"
#include "render/render_frame.h"
#include "render/scene_contents.h"

namespace velmora {

class TCourseMapRenderer;
class TLensFlareRenderer;
class TObjectRenderer;
class TSkyRenderer;
class TTerrainDrawer;
class TTextureCache;
class TViewTarget;

// What of a prepared frame differs from the frame on screen.
struct TFrameChange {
  bool View = true;     // the 3D view: anything in the scene, its light, the view's size
  bool Overlay = true;  // the texts and forms over it
  bool Any() const { return View || Overlay; }
};

// Draws the view: the scene tree seen from its camera, the terrain, the sky and the lens
// flare, then the HUD texts and the in-view forms over them.
//
// A frame, in this order: clear to the background colour; the opaque shapes (instanced, one
// call per batch of shapes that share a material); the terrain, nearest tiles first, so
// that whatever stands on it hides its pixels before they are shaded; the sky, only where
// nothing was drawn; the blended shapes and sprites; the lens flare; the overlay.
//
// It holds GL objects, so it lives inside the window's GL context, is used on the thread that
// context is current on, and is destroyed before the context.
class TSceneRenderer {
 public:
  // Bakes the overlay's font from `fontFile` (a missing font is reported once, and the frames
  // are drawn without text).
  explicit TSceneRenderer(const std::string& fontFile = kGameFontFile);
  ~TSceneRenderer();
  TSceneRenderer(const TSceneRenderer&) = delete;
  TSceneRenderer& operator=(const TSceneRenderer&) = delete;

  // Draws one frame into the current framebuffer, frame.ViewWidth × frame.ViewHeight pixels,
  // and writes the terrain's LastTriangleCount.
  TRenderStats Render(const TRenderFrame& frame) {
    Prepare(frame);
    return DrawPrepared();
  }

  // Render in two steps, so that a frame that would look exactly like the one on screen
  // need not be drawn. Prepare gathers what the frame shows (the scene's shapes, lamps,
  // sky, flare, the overlay's quads) without drawing, and tells what of that differs from
  // the frame DrawPrepared last drew (everything before the first). The frame's scene must
  // not change between the two calls.
  TFrameChange Prepare(const TRenderFrame& frame);
  TRenderStats DrawPrepared();
  // The view changes by itself from one frame to the next, with nothing in the scene
  // changing: twinkling stars; or the flare's visibility is still being measured, so the
  // next Prepare may find it changed.
  bool Animated() const { return FAnimated; }

  // The share of the lens flare's source seen when it was last measured, 0..1.
  float LensFlareVisibility() const;

  // The 3D view's resolution from the next Prepare on. None (the default) draws it straight
  // into the framebuffer; a scale (kLowestViewScale..1) draws it into an off-screen target of
  // that share of the view's width and height and stretches it over the framebuffer, the
  // same picture to the pixel at 1. The overlay and the map are drawn at full resolution
  // either way.
  void SetViewScale(std::optional<float> scale);
  std::optional<float> ViewScale() const { return FViewScale; }
  // How much the ground's look and the lamps' light cost, from the next Prepare on (High by
  // default): Low also lights by the lamps at the corners of every face only.
  void SetDetail(TDetailLevel level);

  // Shows the first frames as soon as they can be drawn: the first shows the sky and the
  // overlay alone, the second adds the terrain, the third the shapes and the flare, so that
  // the programs a software rasteriser compiles for each (tens of ms apiece with an empty
  // shader cache) never hold back the first picture, and the menu can be used meanwhile.
  // Animated() holds until every pass is in. Call before the first frame.
  void PassesJoinOneByOne() { FPassesShown = kSkyAndOverlay; }
  // Whether the next frame draws every pass (false only while they join).
  bool EveryPassShown() const { return FPassesShown >= kEveryPass; }

 private:
  void DrawView(int width, int height);
  void UpdateSkin(const TMaterialLibrary* materials);

  std::unique_ptr<TTextureCache> FTextures;
  std::unique_ptr<TObjectRenderer> FObjects;
  std::unique_ptr<TTerrainDrawer> FTerrain;
  std::unique_ptr<TSkyRenderer> FSky;
  std::unique_ptr<TLensFlareRenderer> FLensFlare;
  std::unique_ptr<TOverlayRenderer> FOverlay;
  std::unique_ptr<TCourseMapRenderer> FCourseMap;
  std::unique_ptr<TViewTarget> FViewTarget;  // made the first time the view is drawn scaled
  std::optional<float> FViewScale;
  TDetailLevel FDetail = TDetailLevel::High;
  // Which passes of the 3D view are drawn: after PassesJoinOneByOne, one more each frame.
  enum TPassesShown : int { kSkyAndOverlay = 0, kWithTerrain = 1, kEveryPass = 2 };
  int FPassesShown = kEveryPass;
  TSceneContents FContents;
  // The prepared frame.
  TRenderFrame FFrame;
  bool FHasView = false;
  TCameraView FView;
  glm::mat4 FViewProjection{1.0f};
  TFrameLighting FLighting;
  bool FAnimated = false;
  // What the prepared frame shows, and what the frame last drawn showed.
  TFrameFingerprint FPrepared;      // the view: size, 3D scene, light, sky, flare
  TFrameFingerprint FPreparedOverlay;  // the texts and forms over it
  TFrameFingerprint FDrawn;
  TFrameFingerprint FDrawnOverlay;
  bool FDrewOnce = false;
  TRenderStats FStats;
  // The skin the overlay was last given: the "Gui" material's picture and revision.
  const void* FSkinPicture = nullptr;
  uint32_t FSkinRevision = 0;
};

}  // namespace velmora
