// The road on a course grid being made: which tiles are road and how far a tile is from it,
// for the course generators placing scenery where a car has room beside the road.
#pragma once

#include <cstddef>

namespace velmora::tools {

// Grid is any list of equally long rows of tile characters.
template <typename Grid>
bool is_road(const Grid& grid, const int row, const int column) {
  if (row < 0 || column < 0 || row >= static_cast<int>(grid.size()) ||
      column >= static_cast<int>(grid[0].size())) {
    return false;
  }
  const char tile = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  return tile == '-' || tile == '|';
}

// Chebyshev distance in tiles to the nearest road tile, up to 3.
template <typename Grid>
int road_distance(const Grid& grid, const int row, const int column) {
  for (int distance = 0; distance < 3; ++distance) {
    for (int dr = -distance; dr <= distance; ++dr) {
      for (int dc = -distance; dc <= distance; ++dc) {
        if (is_road(grid, row + dr, column + dc)) return distance;
      }
    }
  }
  return 3;
}

}  // namespace velmora::tools
