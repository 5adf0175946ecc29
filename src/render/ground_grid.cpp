/*
 * Samples terrain heights on a square grid, then joins neighbouring points into two triangles per
 * cell, so cells share identical corners and leave no cracks.
 */
#include "render/ground_grid.h"

#include <algorithm>

#include "scene/terrain_height.h"

namespace velmora {

std::vector<glm::vec3> GroundTriangles(const ITerrainHeight& terrain, const TGroundArea& area) {
  // Zero or fewer cells become one, which also keeps the step from dividing by zero.
  const int cells = std::max(area.Cells, 1);
  const float step = area.Size / static_cast<float>(cells);
  const auto point = [&](int i, int j) {
    glm::vec3 p{area.MinX + step * static_cast<float>(i), 0.0f, area.MinZ + step * static_cast<float>(j)};
    p.y = terrain.InterpolatedHeight(p);
    return p;
  };
  // Heights computed once per grid point, not once per triangle corner.
  const size_t side = static_cast<size_t>(cells) + 1;
  std::vector<glm::vec3> grid;
  grid.reserve(side * side);
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) grid.push_back(point(i, j));
  }
  // X runs outermost: 200 cells give a side of 201 points, so (1, 2) is element 203.
  const auto at = [&](int i, int j) { return grid[static_cast<size_t>(i) * side + static_cast<size_t>(j)]; };
  std::vector<glm::vec3> triangles;
  triangles.reserve(static_cast<size_t>(cells) * static_cast<size_t>(cells) * 6);
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      // Both triangles wind counter-clockwise seen from above; another corner order could turn
      // them over.
      for (const glm::vec3& p : {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)}) {
        triangles.push_back(p);
      }
    }
  }
  return triangles;
}

}  // namespace velmora
