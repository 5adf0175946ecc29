#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class TBitmapHeightData;

// The terrain is drawn as square tiles of TileSize × TileSize height samples, each at one of
// several levels of detail (geometric mipmaps): level L keeps every 2^L-th sample. A tile
// hangs a skirt from its border, deep enough to hide the cracks where a neighbour is drawn at
// another level.

inline constexpr int kMaxTerrainLevels = 8;

// A tile's corner: sample coordinates within the tile (0..TileSize), the height in grey
// levels, and the normal in the heightmap's own (x, y, grey) frame, packed as signed 10-bit
// x, y, z (GL_INT_2_10_10_10_REV).
struct TTerrainVertex {
  float X;
  float Y;
  float H;
  uint32_t Normal;
};

// The triangles of every level, shared by all tiles of one size: indices into a tile's
// vertex list, which holds the (TileSize + 1)² grid points row by row and then, for the skirt,
// the TileSize + 1 points of each edge (y = 0, x = TileSize, y = TileSize, x = 0) again,
// lowered.
class TTerrainTileLayout {
 public:
  struct TLevel {
    int First = 0;  // index of the level's first index
    int Count = 0;  // indices
  };

  explicit TTerrainTileLayout(int tileSize);

  int TileSize() const { return FTileSize; }
  int Levels() const { return FLevels; }
  int VertexCount() const { return (FTileSize + 1) * (FTileSize + 1) + 4 * (FTileSize + 1); }
  const std::vector<uint32_t>& Indices() const { return FIndices; }
  const TLevel& Level(int level) const { return FLevelRanges[static_cast<size_t>(level)]; }

 private:
  int FTileSize;
  int FLevels = 1;
  std::vector<uint32_t> FIndices;
  std::array<TLevel, kMaxTerrainLevels> FLevelRanges{};
};

// One tile's vertices and what choosing its level needs.
struct TTerrainTile {
  std::vector<TTerrainVertex> Vertices;
  // Per level, the largest height difference (grey levels) between the full-detail surface
  // and the level's; 0 for level 0.
  std::array<float, kMaxTerrainLevels> LevelError{};
  float LowestHeight = 0.0f;   // grey levels, the skirt's bottom included
  float HighestHeight = 0.0f;  // grey levels
};

// Builds the tile whose first sample is (originX, originY) of the heightmap, which wraps;
// a null heightmap is flat at height 0.
TTerrainTile BuildTerrainTile(const TBitmapHeightData* heights, int64_t originX, int64_t originY,
                              const TTerrainTileLayout& layout);

// How far the terrain's detail may fall short, for each scene unit beyond the quality
// distance and each unit of CLODPrecision: at the usual 100, one unit of height for every
// 100 units further out. Detail thus thins out gradually past the quality distance instead of
// dropping all at once, a larger precision thins it faster, and flat ground is drawn coarse
// whatever the settings, since coarse tiles lose nothing there.
inline constexpr float kPrecisionPerDistance = 1.0e-4f;

// The coarsest level whose error (already in scene units) stays within what CLODPrecision
// allows at `distance` from the eye; within qualityDistance, level 0, or for a `filled`
// ground the coarsest that loses nothing (level 0 unless the tile is flat). A flat tile near
// the eye is thus two triangles and its skirt, not thousands: software GL pays for every
// triangle on one thread. A wire frame shows every triangle, so it keeps them.
int ChooseTerrainLevel(const std::array<float, kMaxTerrainLevels>& levelError, int levels, float distance,
                       float qualityDistance, float clodPrecision, bool filled);

}  // namespace velmora
