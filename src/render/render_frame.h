#pragma once

namespace velmora {

class TCamera;
struct TCourseMapView;
class TMaterialLibrary;
class TSceneNode;
class TTerrainRenderer;
struct TViewerBuffer;

// Everything one frame of the view is drawn from. The renderer only reads the scene; of the
// terrain it writes LastTriangleCount, for the frame-rate text.
struct TRenderFrame {
  const TSceneNode* Root = nullptr;             // the scene's root: 3D objects, HUD texts, forms
  const TCamera* Camera = nullptr;              // null: the frame is only cleared
  const TViewerBuffer* Buffer = nullptr;        // background and fog; null: white, no fog
  TTerrainRenderer* Terrain = nullptr;          // null: no ground
  const TMaterialLibrary* Materials = nullptr;  // the terrain's materials and the forms' "Gui" skin
  int ViewWidth = 1;                            // pixels of the drawable
  int ViewHeight = 1;                           // pixels of the drawable
  double Seconds = 0.0;                         // s on any steady clock: the stars twinkle by it
  const TCourseMapView* CourseMap = nullptr;    // drawn over everything; null: no map
  // Drawable pixels per layout pixel of the HUD, the forms and the map (common/ui_scale.h);
  // the 3D view is drawn at the drawable's own size whatever it is.
  float UiScale = 1.0f;
};

// What the last frame cost.
struct TRenderStats {
  int TerrainTriangles = 0;  // the terrain's triangles, skirts included
  int Triangles = 0;         // every triangle of the 3D pass, the terrain's included
  int DrawCalls = 0;         // 3D pass and overlay together
  float ViewScale = 1.0f;    // the share of the frame's width and height the 3D view was drawn at
};

}  // namespace velmora
