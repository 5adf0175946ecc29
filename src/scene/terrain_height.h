#pragma once
#include <glm/vec3.hpp>

namespace velmora {

// The height of the ground under a point, in scene units (Y).
class ITerrainHeight {
 public:
  virtual ~ITerrainHeight() = default;
  // The interpolated height of the terrain surface under the world position's X and Z.
  virtual float InterpolatedHeight(const glm::vec3& worldPosition) const = 0;
};

// Flat ground at a fixed height, for tests and for running without a heightmap.
class TFlatTerrain : public ITerrainHeight {
 public:
  explicit TFlatTerrain(float height = 0.0f) : Height(height) {}
  float InterpolatedHeight(const glm::vec3&) const override { return Height; }
  float Height;
};

}  // namespace velmora
