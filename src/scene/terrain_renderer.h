#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "scene/terrain_height.h"

namespace velmora {

class TBitmapHeightData;

// The ground of a course: a heightmap laid out in the world, and the settings the renderer
// uses to draw it.
//
// The heightmap's local frame is built like a scene node's: X = Up × Direction, Y = Up,
// Z = Direction, each scaled by Scale, then moved to Position. Pixel (x, y) of the heightmap
// is local (x, y) and its grey level the local Z. With the default placement the map lies
// flat: world X = −4·x, world Z = 4·y and world Y = 0.25·grey.
class TTerrainRenderer : public ITerrainHeight {
 public:
  // Not owned; null means flat ground at local height 0.
  TBitmapHeightData* HeightDataSource = nullptr;

  // --- placement ---
  glm::vec3 Position{0.0f, 0.0f, 0.0f};
  glm::vec3 Scale{4.0f, 4.0f, 0.25f};  // scene units per pixel, per pixel, per grey level
  glm::vec3 Direction{0.0f, 1.0f, 0.0f};
  glm::vec3 Up{0.0f, 0.0f, 1.0f};

  // --- drawing ---
  int TileSize = 32;             // pixels per side of one drawn patch
  float QualityDistance = 150;   // scene units: patches nearer than this get full detail
  int CLODPrecision = 100;       // larger: coarser far patches
  int TilesPerTexture = 1;       // patches one texture repeat spans
  std::string MaterialName = "ground";
  int LastTriangleCount = 0;     // triangles drawn in the last frame, for the statistics

  // Bilinear height of the surface under the world position's X and Z, in world Y.
  // Called for every object every frame, so it does not allocate.
  float InterpolatedHeight(const glm::vec3& worldPosition) const override;
};

}  // namespace velmora
