/*
 * Turns a wrapping heightmap into square tiles whose one vertex list serves several levels of
 * detail. The layout's constructor writes the shared index list, one range per level, and
 * BuildTerrainTile fills vertices in the order those indices assume, so the two must change
 * together. Building also measures how far each coarse level strays from the full grid. That error
 * sets the skirt's depth and, once in scene units, lets ChooseTerrainLevel decide how coarse a
 * tile may be.
 */
#include "render/terrain_tiles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "scene/bitmap_height_data.h"

namespace velmora {

namespace {

constexpr float kSkirtMargin = 2.0f;  // grey levels the skirt reaches below the worst crack

// Masking keeps the low ten bits of the two's complement value, so -1 becomes -511 and then 0x201.
// The top two bits stay zero.
uint32_t PackNormal(const glm::vec3& n) {
  const auto component = [](float c) {
    const int v = static_cast<int>(std::lround(std::clamp(c, -1.0f, 1.0f) * 511.0f));
    return static_cast<uint32_t>(v) & 0x3FFu;
  };
  return component(n.x) | (component(n.y) << 10) | (component(n.z) << 20);
}

// Height of the level-`step` surface at grid point (x, y), from the cell's corners, split
// along the same diagonal as the triangles.
float CoarseHeight(const std::vector<float>& h, int side, int step, int x, int y) {
  // Integer division finds the cell's lower corner: with step 4, x = 5 lies between 4 and 8. On
  // the far border x0 is already the last sample, so the clamp keeps x1 inside the grid and u is
  // 0.
  const int x0 = x / step * step;
  const int y0 = y / step * step;
  const int x1 = std::min(x0 + step, side - 1);
  const int y1 = std::min(y0 + step, side - 1);
  const auto at = [&](int i, int j) { return h[static_cast<size_t>(j) * side + i]; };
  const float u = static_cast<float>(x - x0) / static_cast<float>(step);
  const float v = static_cast<float>(y - y0) / static_cast<float>(step);
  if (u >= v) return at(x0, y0) + u * (at(x1, y0) - at(x0, y0)) + v * (at(x1, y1) - at(x1, y0));
  return at(x0, y0) + u * (at(x1, y1) - at(x0, y1)) + v * (at(x0, y1) - at(x0, y0));
}

}  // namespace

TTerrainTileLayout::TTerrainTileLayout(const int tileSize) : FTileSize(std::max(tileSize, 1)) {
  const int side = FTileSize + 1;
  const auto grid = [side](int x, int y) { return static_cast<uint32_t>(y * side + x); };
  const uint32_t skirtBase = static_cast<uint32_t>(side * side);
  // The grid point and its lowered copy for point i of edge e.
  const auto edge = [&](int e, int i) {
    switch (e) {
      case 0: return grid(i, 0);
      case 1: return grid(FTileSize, i);
      case 2: return grid(i, FTileSize);
      default: return grid(0, i);
    }
  };
  const auto skirt = [&](int e, int i) { return skirtBase + static_cast<uint32_t>(e * side + i); };

  FLevels = 0;
  // A level needs its step to divide the tile evenly, or its cells would run past the border: size
  // 16 gives five levels, size 12 only three (steps 1, 2 and 4).
  for (int step = 1; FLevels < kMaxTerrainLevels && FTileSize % step == 0; step *= 2) {
    TLevel& range = FLevelRanges[static_cast<size_t>(FLevels)];
    range.First = static_cast<int>(FIndices.size());
    for (int y = 0; y < FTileSize; y += step) {
      for (int x = 0; x < FTileSize; x += step) {
        const uint32_t v00 = grid(x, y), v10 = grid(x + step, y), v01 = grid(x, y + step),
                       v11 = grid(x + step, y + step);
        for (const uint32_t i : {v00, v10, v11, v00, v11, v01}) FIndices.push_back(i);
      }
    }
    for (int e = 0; e < 4; ++e) {
      for (int i = 0; i < FTileSize; i += step) {
        const uint32_t a = edge(e, i), b = edge(e, i + step), a2 = skirt(e, i), b2 = skirt(e, i + step);
        for (const uint32_t index : {a, b, b2, a, b2, a2}) FIndices.push_back(index);
      }
    }
    range.Count = static_cast<int>(FIndices.size()) - range.First;
    ++FLevels;
    if (step == FTileSize) break;
  }
}

TTerrainTile BuildTerrainTile(const TBitmapHeightData* heights, const int64_t originX, const int64_t originY,
                              const TTerrainTileLayout& layout) {
  const int size = layout.TileSize();
  const int side = size + 1;
  const auto sample = [&](int64_t x, int64_t y) {
    return heights ? static_cast<float>(heights->Sample(originX + x, originY + y)) : 0.0f;
  };
  // The extra row and column are the next tile's first, so neighbours agree on the heights along
  // their border.
  std::vector<float> h(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) h[static_cast<size_t>(y) * side + x] = sample(x, y);
  }

  TTerrainTile tile;
  float lowest = h[0], highest = h[0];
  for (const float v : h) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  float worst = 0.0f;
  for (int level = 1; level < layout.Levels(); ++level) {
    const int step = 1 << level;
    float error = 0.0f;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        error = std::max(error, std::abs(h[static_cast<size_t>(y) * side + x] - CoarseHeight(h, side, step, x, y)));
      }
    }
    // A coarser level never claims to be better than a finer one.
    error = std::max(error, tile.LevelError[static_cast<size_t>(level - 1)]);
    // Errors that never fall let ChooseTerrainLevel stop at the first one too large; raw values of
    // 3 and then 2 are stored as 3 and 3.
    tile.LevelError[static_cast<size_t>(level)] = error;
    worst = std::max(worst, error);
  }
  // One skirt serves every level, so it takes the worst error of them all: 5 grey levels give a
  // depth of 7, and a flat tile still gets 2.
  const float skirtDepth = worst + kSkirtMargin;
  tile.LowestHeight = lowest - skirtDepth;
  tile.HighestHeight = highest;

  tile.Vertices.reserve(static_cast<size_t>(layout.VertexCount()));
  std::vector<uint32_t> normals(h.size());
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Central differences reach into the neighbours, so shading runs on across tile seams.
      const float dx = (sample(x + 1, y) - sample(x - 1, y)) * 0.5f;
      const float dy = (sample(x, y + 1) - sample(x, y - 1)) * 0.5f;
      // The ground z = h(x, y) has the normal (-dh/dx, -dh/dy, 1), and the fixed 1 keeps the
      // length above zero for normalize.
      normals[static_cast<size_t>(y) * side + x] = PackNormal(glm::normalize(glm::vec3(-dx, -dy, 1.0f)));
    }
  }
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const size_t i = static_cast<size_t>(y) * side + x;
      tile.Vertices.push_back({static_cast<float>(x), static_cast<float>(y), h[i], normals[i]});
    }
  }
  // Skirt points follow in the order the layout's skirt() expects, edge by edge. They borrow the
  // border's normals, so the skirt shades like the ground above it.
  for (int e = 0; e < 4; ++e) {
    for (int i = 0; i < side; ++i) {
      const int x = e == 0 || e == 2 ? i : (e == 1 ? size : 0);
      const int y = e == 1 || e == 3 ? i : (e == 2 ? size : 0);
      const size_t g = static_cast<size_t>(y) * side + x;
      tile.Vertices.push_back({static_cast<float>(x), static_cast<float>(y), h[g] - skirtDepth, normals[g]});
    }
  }
  return tile;
}

int ChooseTerrainLevel(const std::array<float, kMaxTerrainLevels>& levelError, const int levels, const float distance,
                       const float qualityDistance, const float clodPrecision, const bool filled) {
  if (distance <= qualityDistance && !filled) return 0;
  // Within the quality distance no error at all, but a flat tile is flat at every level.
  const float tolerance =
      std::max(distance - qualityDistance, 0.0f) * std::max(clodPrecision, 0.0f) * kPrecisionPerDistance;
  // Level 0 is the fallback and is never tested. At distance 1500 with quality distance 500 and
  // precision 100 the tolerance is 10, so errors of 0, 4, 9 and 12 pick level 2.
  int level = 0;
  for (int l = 1; l < std::min(levels, kMaxTerrainLevels); ++l) {
    if (levelError[static_cast<size_t>(l)] > tolerance) break;
    level = l;
  }
  return level;
}

}  // namespace velmora
