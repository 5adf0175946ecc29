/*
 * Draws a heightmap as a grid of square tiles around the eye, each built once and kept in a slot
 * of one shared vertex buffer. Draw starts over through Reset when the tile size or the height
 * source changes, then walks the tiles within reach, drops those out of view, has Tile find or
 * build the rest and picks a level of detail for each. SetMaterial then binds the program and
 * textures, and the tiles are drawn nearest first. Tile records, slots and buffer capacity belong
 * together, so Reset clears them together.
 */
#include "render/terrain_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <string>

#include "render/camera_view.h"
#include "render/frustum.h"
#include "render/gl_check.h"
#include "render/gl_state.h"
#include "render/lighting_shader_source.h"
#include "render/surface.h"
#include "render/terrain_shader_source.h"
#include "render/texture_cache.h"
#include "scene/bitmap_height_data.h"
#include "scene/material.h"
#include "scene/orientation.h"
#include "scene/picture.h"
#include "scene/terrain_renderer.h"

namespace velmora {

namespace {

constexpr int kFirstSlots = 64;          // tiles the vertex buffer has room for at first
constexpr int kWidestReach = 48;         // tiles from the eye to the edge of what is drawn, at most
constexpr float kNoDetailGain = 1.0f;
constexpr float kHighestGrey = 255.0f;  // grey levels: the top of any heightmap

// The heightmap's (x, y, grey) frame in the world, as a scene node would place it.
glm::mat4 PlacementMatrix(const TTerrainRenderer& terrain) {
  glm::vec3 direction = terrain.Direction;
  glm::vec3 up = terrain.Up;
  ApplyDirectionRule(direction, up);
  const glm::vec3 x = glm::cross(up, direction) * terrain.Scale.x;
  const glm::vec3 y = up * terrain.Scale.y;
  const glm::vec3 z = direction * terrain.Scale.z;
  return glm::mat4(glm::vec4(x, 0.0f), glm::vec4(y, 0.0f), glm::vec4(z, 0.0f), glm::vec4(terrain.Position, 1.0f));
}

// Rounds down, where a plain cast rounds toward zero: -5 with tiles of 16 gives -1, not 0, so the
// tiles on either side of the origin stay apart.
int64_t FloorDiv(double value, int divisor) { return static_cast<int64_t>(std::floor(value / divisor)); }

// The % operator keeps the dividend's sign: -16 % 256 is -16, which becomes 240. A period of 0
// gives 0 instead of dividing by zero.
int64_t Wrap(int64_t value, int period) {
  if (period <= 0) return 0;
  const int64_t r = value % period;
  return r < 0 ? r + period : r;
}

float AverageLuminance(const TPicture& picture) {
  double sum = 0.0;
  const size_t pixels = static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = picture.Pixels.data() + i * 4;
    sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  }
  return pixels ? static_cast<float>(sum / static_cast<double>(pixels) / 255.0) : 0.0f;
}

}  // namespace

// GLSL wants the version line first, and the definitions must precede the code they switch. A
// uniform that a variant does not use gets location -1, and GL ignores writes to it, so
// SetMaterial can set the same list for each variant.
TTerrainDrawer::TProgram::TProgram(const bool lit, const bool detailMap)
    : Program(std::string(kShaderVersion) + kTerrainVertexSource,
              std::string(kShaderVersion) + (lit ? kLitDefinition : "") + (detailMap ? "" : kNoDetailDefinition) +
                  kTerrainFragmentHeader +
                  kLightingShaderSource + kTerrainFragmentMain),
      Lighting(Program),
      ViewProjection(Program.UniformLocation("uViewProjection")),
      Placement(Program.UniformLocation("uPlacement")),
      TileOrigin(Program.UniformLocation("uTileOrigin")),
      NormalScale(Program.UniformLocation("uNormalScale")),
      TexturePeriod(Program.UniformLocation("uTexturePeriod")),
      Ground(Program.UniformLocation("uGround")),
      Detail(Program.UniformLocation("uDetail")),
      GroundTextured(Program.UniformLocation("uGroundTextured")),
      GroundScale(Program.UniformLocation("uGroundScale")),
      DetailScale(Program.UniformLocation("uDetailScale")),
      DetailGain(Program.UniformLocation("uDetailGain")),
      Diffuse(Program.UniformLocation("uDiffuse")),
      Ambient(Program.UniformLocation("uAmbient")),
      Emission(Program.UniformLocation("uEmission")) {}

TTerrainDrawer::TTerrainDrawer() = default;

// Drops every tile, because slot sizes and indices depend on the tile size and the vertices on the
// heights. The width and height are remembered beside the pointer so that Draw can notice a change
// of either.
void TTerrainDrawer::Reset(const int tileSize, const TBitmapHeightData* heights) {
  FLayout = std::make_unique<TTerrainTileLayout>(tileSize);
  FHeights = heights;
  FHeightsWidth = heights ? heights->Width() : 0;
  FHeightsHeight = heights ? heights->Height() : 0;
  FTiles.clear();
  FSlotCapacity = 0;
  FVertexArray = TGlVertexArray();
  FVertexBuffer = TGlBuffer();
  FIndexBuffer = TGlBuffer();
  glBindVertexArray(FVertexArray.Name());
  // The index buffer's binding is stored in the vertex array, so it is made while that array is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FIndexBuffer.Name());
  const std::vector<uint32_t>& indices = FLayout->Indices();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  EnsureRoom(kFirstSlots);
}

// glVertexAttribPointer records the buffer bound at that moment, so this has to run again each
// time FVertexBuffer is replaced.
void TTerrainDrawer::PointAttributes() const {
  glBindVertexArray(FVertexArray.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FVertexBuffer.Name());
  constexpr auto stride = static_cast<GLsizei>(sizeof(TTerrainVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(TTerrainVertex, X)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        BufferOffset(offsetof(TTerrainVertex, Normal)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Capacity starts at kFirstSlots and doubles: the 65th tile moves it from 64 to 128, so copies
// stay rare. FLayout has to be set, as it gives the size of a slot.
void TTerrainDrawer::EnsureRoom(const int slots) {
  if (slots <= FSlotCapacity) return;
  int capacity = std::max(FSlotCapacity, kFirstSlots);
  while (capacity < slots) capacity *= 2;
  const auto slotBytes = static_cast<GLsizeiptr>(FLayout->VertexCount() * sizeof(TTerrainVertex));
  TGlBuffer grown;
  glBindBuffer(GL_COPY_WRITE_BUFFER, grown.Name());
  glBufferData(GL_COPY_WRITE_BUFFER, slotBytes * capacity, nullptr, GL_STATIC_DRAW);
  if (FSlotCapacity > 0) {
    // The tiles built so far move over; nothing is built twice.
    glBindBuffer(GL_COPY_READ_BUFFER, FVertexBuffer.Name());
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, slotBytes * FSlotCapacity);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
  }
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  FVertexBuffer = std::move(grown);
  FSlotCapacity = capacity;
  PointAttributes();
}

const TTerrainDrawer::TTileInfo& TTerrainDrawer::Tile(const int64_t originX, const int64_t originY) {
  // The x origin fills the upper 32 bits and the y origin the lower; the mask keeps the sign bits
  // of a negative y from spilling into x.
  const uint64_t key = (static_cast<uint64_t>(originX) << 32) | static_cast<uint64_t>(originY & 0xFFFFFFFF);
  const auto found = FTiles.find(key);
  if (found != FTiles.end()) return found->second;

  const TTerrainTile tile = BuildTerrainTile(FHeights, originX, originY, *FLayout);
  TTileInfo info;
  // Tiles are never removed one by one, so their count is also the next free slot.
  info.Slot = static_cast<int>(FTiles.size());
  info.LevelError = tile.LevelError;
  info.Lowest = tile.LowestHeight;
  info.Highest = tile.HighestHeight;
  // This may replace FVertexBuffer, so it comes before the bind and the upload.
  EnsureRoom(info.Slot + 1);
  const auto slotBytes = static_cast<GLsizeiptr>(FLayout->VertexCount() * sizeof(TTerrainVertex));
  glBindBuffer(GL_ARRAY_BUFFER, FVertexBuffer.Name());
  glBufferSubData(GL_ARRAY_BUFFER, slotBytes * info.Slot, slotBytes, tile.Vertices.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return FTiles.emplace(key, info).first->second;
}

const TTerrainDrawer::TProgram& TTerrainDrawer::SetMaterial(const TLibMaterial* ground, const TSurface& surface,
                                                            const TMaterialLibrary* materials,
                                                            TTextureCache& textures) {
  const GLuint groundTexture =
      surface.Picture ? textures.Texture(surface.TextureOwner, surface.TextureRevision, *surface.Picture) : 0;
  const TLibMaterial* detail =
      ground && !ground->Texture2Name.empty() && materials ? materials->Find(ground->Texture2Name) : nullptr;
  const std::shared_ptr<const TPicture>* detailPicture =
      detail && detail->Material.Texture ? &detail->Material.Texture : nullptr;
  const GLuint detailTexture = detailPicture ? textures.Texture(detail, detail->Revision, *detailPicture) : 0;
  // The average reads every pixel, so its gain is kept until the picture or its revision changes.
  if (detailPicture && (detailPicture->get() != FDetailPicture || detail->Revision != FDetailRevision)) {
    FDetailPicture = detailPicture->get();
    FDetailRevision = detail->Revision;
    const float average = AverageLuminance(**detailPicture);
    // An average of 0.5 gives a gain of 2, so that detail times gain averages 1. A nearly black
    // picture, 0.01 or less, keeps a gain of 1 rather than a huge one.
    FDetailGain = average > 0.01f ? 1.0f / average : kNoDetailGain;
  }

  const bool detailMap = FDetailLevel != TDetailLevel::Low;
  // The index is 2 for lit plus 1 for no detail map, so lit ground at Low uses program 3. Each is
  // compiled the first time it is needed.
  std::unique_ptr<TProgram>& made = FPrograms[(surface.Lit ? 2 : 0) + (detailMap ? 0 : 1)];
  if (!made) made = std::make_unique<TProgram>(surface.Lit, detailMap);
  const TProgram& program = *made;
  program.Program.Use();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, detailTexture != 0 ? detailTexture : textures.White());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, groundTexture != 0 ? groundTexture : textures.White());
  glUniform1i(program.Ground, 0);
  glUniform1i(program.Detail, 1);
  glUniform1i(program.GroundTextured, groundTexture != 0);
  glUniform2f(program.GroundScale, surface.TextureScale.x, surface.TextureScale.y);
  const glm::vec2 detailScale = detail ? surface.TextureScale * detail->TextureScale : glm::vec2(1.0f);
  glUniform2f(program.DetailScale, detailScale.x, detailScale.y);
  glUniform1f(program.DetailGain, detailTexture != 0 ? FDetailGain : kNoDetailGain);
  glUniform4f(program.Diffuse, surface.FrontDiffuse.r, surface.FrontDiffuse.g, surface.FrontDiffuse.b,
              surface.FrontDiffuse.a);
  glUniform3f(program.Ambient, surface.Ambient.r, surface.Ambient.g, surface.Ambient.b);
  glUniform3f(program.Emission, surface.Emission.r, surface.Emission.g, surface.Emission.b);
  SetPolygonMode(surface.PolygonMode);
  return program;
}

int TTerrainDrawer::Draw(const TTerrainRenderer& terrain, const TMaterialLibrary* materials, const TCameraView& view,
                         const glm::mat4& viewProjection, const TFrustum& frustum, const TFrameLighting& lighting,
                         TTextureCache& textures, int& triangles) {
  triangles = 0;
  const int tileSize = std::max(terrain.TileSize, 1);
  const TBitmapHeightData* heights = terrain.HeightDataSource;
  if (!FLayout || FLayout->TileSize() != tileSize || FHeights != heights ||
      (heights && (heights->Width() != FHeightsWidth || heights->Height() != FHeightsHeight))) {
    Reset(tileSize, heights);
  }

  const glm::mat4 placement = PlacementMatrix(terrain);
  // A zero scale flattens the ground and leaves no inverse for the eye's position. The test is
  // negated so that NaN returns here as well.
  if (!(std::abs(glm::determinant(glm::mat3(placement))) > 0.0f)) return 0;
  const glm::vec3 eye = view.Position;
  const glm::vec3 eyeLocal = glm::vec3(glm::inverse(placement) * glm::vec4(eye, 1.0f));
  const float depthOfView = view.FarPlane;
  const float across = std::min(std::abs(terrain.Scale.x), std::abs(terrain.Scale.y));
  if (!(across > 0.0f)) return 0;
  // The smaller scale needs the most tiles. A far plane of 2000 with a scale of 10 and tiles of 16
  // is 12.5 tiles, rounded up to 13, plus 1 because the eye may stand anywhere in its own tile: 14
  // each way, 29 × 29 candidates.
  const auto reach = static_cast<int64_t>(
      std::min<double>(std::ceil(depthOfView / across / tileSize) + 1.0, static_cast<double>(kWidestReach)));
  const int64_t centreX = FloorDiv(eyeLocal.x, tileSize);
  const int64_t centreY = FloorDiv(eyeLocal.y, tileSize);
  const float heightScale = std::abs(terrain.Scale.z);

  const TLibMaterial* ground = materials ? materials->Find(terrain.MaterialName) : nullptr;
  const TSurface surface = ground ? LibrarySurface(*ground, true) : TSurface{};
  const bool filled = surface.PolygonMode == TPolygonMode::pmFill;

  FVisible.clear();
  for (int64_t j = centreY - reach; j <= centreY + reach; ++j) {
    for (int64_t i = centreX - reach; i <= centreX + reach; ++i) {
      const int64_t originX = i * tileSize;
      const int64_t originY = j * tileSize;
      // Fills the world box of this tile between two heights and returns its distance from the
      // eye, or -1 when it is beyond the far plane or outside the frustum. All eight corners are
      // placed, since the terrain may be turned; corner 5 has the far x, the near y and the
      // highest height.
      const auto bounds = [&](float lowest, float highest, glm::vec3& low, glm::vec3& high) {
        low = glm::vec3(1e30f);
        high = glm::vec3(-1e30f);
        for (int corner = 0; corner < 8; ++corner) {
          const glm::vec3 local(static_cast<float>(originX + ((corner & 1) ? tileSize : 0)),
                                static_cast<float>(originY + ((corner & 2) ? tileSize : 0)),
                                (corner & 4) ? highest : lowest);
          const glm::vec3 world = glm::vec3(placement * glm::vec4(local, 1.0f));
          low = glm::min(low, world);
          high = glm::max(high, world);
        }
        // Per axis, this is how far the eye lies outside the box: from 10 to 20, an eye at 4 gives
        // 6 and one at 15 gives 0, so inside the box the distance is 0.
        const float distance = glm::length(glm::max(glm::max(low - eye, eye - high), glm::vec3(0.0f)));
        return distance <= depthOfView && frustum.IntersectsBox(low, high) ? distance : -1.0f;
      };
      glm::vec3 low, high;
      // Every height a tile can have first, so that no tile is built only to be thrown away.
      if (bounds(-2.0f * kHighestGrey, kHighestGrey, low, high) < 0.0f) continue;
      // The heightmap repeats: with a width of 256, the place at -16 shares the tile built at 240.
      // Only the lookup is wrapped; the tile is drawn at its unwrapped origin. Without heights,
      // one tile serves every place.
      const TTileInfo& info =
          Tile(heights ? Wrap(originX, FHeightsWidth) : 0, heights ? Wrap(originY, FHeightsHeight) : 0);
      // The tile's real heights make a tighter box, which may fall out of view after all and gives
      // the distance that picks the level.
      const float distance = bounds(info.Lowest, info.Highest, low, high);
      if (distance < 0.0f) continue;
      std::array<float, kMaxTerrainLevels> error{};
      // The height scale turns errors in grey levels into world units: 2 greys at 0.5 become 1.
      for (int l = 0; l < kMaxTerrainLevels; ++l) error[static_cast<size_t>(l)] = info.LevelError[static_cast<size_t>(l)] * heightScale;
      const int level = ChooseTerrainLevel(error, FLayout->Levels(), distance, terrain.QualityDistance,
                                           static_cast<float>(terrain.CLODPrecision), filled);
      FVisible.push_back({distance, info.Slot, level, static_cast<float>(originX), static_cast<float>(originY)});
    }
  }
  // Nearest first: what is near hides what lies behind it before that costs any shading.
  std::sort(FVisible.begin(), FVisible.end(),
            [](const TVisibleTile& a, const TVisibleTile& b) { return a.Distance < b.Distance; });

  const TProgram& program = SetMaterial(ground, surface, materials, textures);
  // Below High, a sampler object reads one mipmap level instead of blending two. It overrides the
  // texture's own settings, wrapping included, so repeat has to be set on it too.
  const bool nearestLevel = FDetailLevel != TDetailLevel::High;
  if (nearestLevel) {
    if (!FNearestLevel) {
      FNearestLevel = std::make_unique<TGlSampler>();
      glSamplerParameteri(FNearestLevel->Name(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glSamplerParameteri(FNearestLevel->Name(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glSamplerParameteri(FNearestLevel->Name(), GL_TEXTURE_WRAP_S, GL_REPEAT);
      glSamplerParameteri(FNearestLevel->Name(), GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindSampler(0, FNearestLevel->Name());
    glBindSampler(1, FNearestLevel->Name());
  }
  glUniformMatrix4fv(program.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(program.Placement, 1, GL_FALSE, glm::value_ptr(placement));
  // Normals need the inverse transpose of the placement. Dividing by the squared scale first gives
  // it through the placement matrix itself: a scale of 2 makes 0.25 × 2 = 0.5.
  const glm::vec3 scaleSquared = terrain.Scale * terrain.Scale;
  glUniform3f(program.NormalScale, 1.0f / scaleSquared.x, 1.0f / scaleSquared.y, 1.0f / scaleSquared.z);
  glUniform1f(program.TexturePeriod, static_cast<float>(tileSize * std::max(terrain.TilesPerTexture, 1)));
  program.Lighting.Set(lighting);
  if (!surface.Fogged) program.Lighting.SetFogLine(kNoFogLine);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(FVertexArray.Name());
  for (const TVisibleTile& tile : FVisible) {
    const TTerrainTileLayout::TLevel& range = FLayout->Level(tile.Level);
    glUniform2f(program.TileOrigin, tile.OriginX, tile.OriginY);
    // Indices count from a tile's first vertex, and the base moves them to its slot: with 300
    // vertices a tile, slot 3 starts at 900. The index offset is in bytes.
    glDrawElementsBaseVertex(GL_TRIANGLES, range.Count, GL_UNSIGNED_INT,
                             BufferOffset(static_cast<size_t>(range.First) * sizeof(uint32_t)),
                             tile.Slot * FLayout->VertexCount());
    triangles += range.Count / 3;
  }
  glBindVertexArray(0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (nearestLevel) {
    // A sampler left bound would override the filtering of whatever texture is put on these units
    // next.
    glBindSampler(0, 0);
    glBindSampler(1, 0);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  CheckGlError("drawing the terrain");
  return static_cast<int>(FVisible.size());
}

}  // namespace velmora
