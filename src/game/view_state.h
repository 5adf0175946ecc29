#pragma once
// What the view keys and the day/night switch change, owned by the main window: the keys
// only hold on to it.

namespace velmora {

class TCamera;
class TChaseCamera;
class TLensFlare;
class TLibMaterial;
class TSkyDome;
class TSprite;
class TTerrainRenderer;
struct TViewerBuffer;

struct TViewState {
  TCamera& Camera;              // its DepthOfView
  TViewerBuffer& ViewerBuffer;  // fog and background
  TTerrainRenderer& Terrain;    // level of detail
  TLibMaterial& Ground;         // the "ground" material: filled or wireframe
  TSkyDome& SkyDome;
  TSprite& SPSun;
  TSprite& SPMoon;
  TLensFlare& GLLensFlare;
  TChaseCamera& ChaseCamera;
};

}  // namespace velmora
