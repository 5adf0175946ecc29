#include "scene/terrain_renderer.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "scene/bitmap_height_data.h"
#include "scene/orientation.h"

namespace velmora {

namespace {

// Local axes of the placement, scaled: the columns map (x, y, grey) to world offsets.
glm::dmat3 PlacementMatrix(const TTerrainRenderer& terrain) {
  glm::vec3 direction = terrain.Direction;
  glm::vec3 up = terrain.Up;
  // The same repair a scene node applies, so an odd placement still gives a proper frame.
  ApplyDirectionRule(direction, up);
  const glm::dvec3 x = glm::dvec3(glm::cross(up, direction)) * static_cast<double>(terrain.Scale.x);
  const glm::dvec3 y = glm::dvec3(up) * static_cast<double>(terrain.Scale.y);
  const glm::dvec3 z = glm::dvec3(direction) * static_cast<double>(terrain.Scale.z);
  return glm::dmat3(x, y, z);
}

// Bilinear grey level between the four pixels around (x, y); the map wraps like tiles.
double BilinearSample(const TBitmapHeightData& data, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.0;
  // Reduce first, so that far-away positions neither overflow nor lose the fraction.
  x = std::fmod(x, static_cast<double>(data.Width()));
  y = std::fmod(y, static_cast<double>(data.Height()));
  const double fx0 = std::floor(x);
  const double fy0 = std::floor(y);
  const double tx = x - fx0;
  const double ty = y - fy0;
  const auto x0 = static_cast<int64_t>(fx0);
  const auto y0 = static_cast<int64_t>(fy0);
  const double h00 = data.Sample(x0, y0);
  const double h10 = data.Sample(x0 + 1, y0);
  const double h01 = data.Sample(x0, y0 + 1);
  const double h11 = data.Sample(x0 + 1, y0 + 1);
  const double top = h00 + (h10 - h00) * tx;
  const double bottom = h01 + (h11 - h01) * tx;
  return top + (bottom - top) * ty;
}

}  // namespace

float TTerrainRenderer::InterpolatedHeight(const glm::vec3& worldPosition) const {
  const glm::dmat3 m = PlacementMatrix(*this);
  const glm::dvec3 origin(Position);
  // A singular placement (a zero scale) has no way back into the map: flat at the origin.
  if (!(std::abs(glm::determinant(m)) > 0.0)) return Position.y;
  const glm::dvec3 local = glm::inverse(m) * (glm::dvec3(worldPosition) - origin);
  const double grey = HeightDataSource ? BilinearSample(*HeightDataSource, local.x, local.y) : 0.0;
  const glm::dvec3 surface = origin + m * glm::dvec3(local.x, local.y, grey);
  return static_cast<float>(surface.y);
}

}  // namespace velmora
