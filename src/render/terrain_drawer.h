#pragma once
#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/view_quality_settings.h"
#include "render/frame_lighting.h"
#include "render/gl_objects.h"
#include "render/shader_program.h"
#include "render/terrain_tiles.h"

namespace velmora {

class TBitmapHeightData;
class TFrustum;
class TLibMaterial;
class TMaterialLibrary;
class TTerrainRenderer;
class TTextureCache;
struct TCameraView;
struct TSurface;

// Draws the terrain as the tiles around the eye out to the camera's depth of view, each at
// the level of detail its distance and relief allow (see terrain_tiles.h). The heightmap
// wraps, so the tiles repeat and the ground goes on for ever; a tile's mesh is built the
// first time it is seen and kept, all of them in one vertex buffer, so a frame only uploads
// the tiles that are new to it. Holds GL objects: it lives inside the GL context.
class TTerrainDrawer {
 public:
  TTerrainDrawer();

  // How the ground's textures are read from the next Draw on: High reads both between two
  // mipmap levels; Medium from the nearest level only, about a third fewer texel reads;
  // Low as Medium, without the detail map.
  void SetDetail(TDetailLevel level) { FDetailLevel = level; }

  // Draws the terrain and returns the draw calls; `triangles` gets the triangles drawn. The
  // material is the library's terrain.MaterialName: its picture, texture scale, lighting, fog
  // and polygon mode (lines draw the ground as a wire frame); its Texture2Name names the
  // detail map.
  int Draw(const TTerrainRenderer& terrain, const TMaterialLibrary* materials, const TCameraView& view,
           const glm::mat4& viewProjection, const TFrustum& frustum, const TFrameLighting& lighting,
           TTextureCache& textures, int& triangles);

 private:
  struct TTileInfo {
    int Slot = 0;
    std::array<float, kMaxTerrainLevels> LevelError{};  // grey levels
    float Lowest = 0.0f;                                // grey levels
    float Highest = 0.0f;                               // grey levels
  };
  struct TVisibleTile {
    float Distance;  // scene units from the eye
    int Slot;
    int Level;
    float OriginX;   // samples
    float OriginY;   // samples
  };

  // One of the programs, lit or unlit, with the detail map or without, with its uniforms.
  struct TProgram {
    TProgram(bool lit, bool detailMap);
    TShaderProgram Program;
    TLightingUniforms Lighting;
    int ViewProjection, Placement, TileOrigin, NormalScale, TexturePeriod;
    int Ground, Detail, GroundTextured, GroundScale, DetailScale, DetailGain;
    int Diffuse, Ambient, Emission;
  };

  void Reset(int tileSize, const TBitmapHeightData* heights);
  const TTileInfo& Tile(int64_t originX, int64_t originY);
  void EnsureRoom(int slots);
  void PointAttributes() const;
  // Binds the ground material's textures and picks the program for its surface (`ground` may
  // be null: a plain ground); returns the program, in use.
  const TProgram& SetMaterial(const TLibMaterial* ground, const TSurface& surface, const TMaterialLibrary* materials,
                              TTextureCache& textures);

  // Each made when the ground first needs it: the game's ground is unlit, and every program
  // compiled before the first frame holds that frame back.
  std::array<std::unique_ptr<TProgram>, 4> FPrograms;  // by lit × 2 + without the detail map
  TDetailLevel FDetailLevel = TDetailLevel::High;
  // Reads the ground's textures from their nearest mipmap level, below High; made when first used.
  std::unique_ptr<TGlSampler> FNearestLevel;

  std::unique_ptr<TTerrainTileLayout> FLayout;
  const TBitmapHeightData* FHeights = nullptr;
  int FHeightsWidth = 0;
  int FHeightsHeight = 0;
  TGlVertexArray FVertexArray;
  TGlBuffer FVertexBuffer;
  TGlBuffer FIndexBuffer;
  int FSlotCapacity = 0;
  std::unordered_map<uint64_t, TTileInfo> FTiles;
  std::vector<TVisibleTile> FVisible;

  // The detail map's average luminance, so that laying it over the ground keeps its
  // brightness; worked out again when its picture changes.
  const void* FDetailPicture = nullptr;
  uint32_t FDetailRevision = 0;
  float FDetailGain = 1.0f;
};

}  // namespace velmora
