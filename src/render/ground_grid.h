#pragma once
#include <glm/vec3.hpp>
#include <vector>

namespace velmora {

class ITerrainHeight;

// The part of the ground a renderer draws: a square grid of cells in the X/Z plane.
struct TGroundArea {
  float MinX = -2000.0f;  // scene units
  float MinZ = -2000.0f;  // scene units
  float Size = 6000.0f;   // scene units along X and along Z
  int Cells = 200;        // per side
};

// The ground's surface over the area as a triangle list, each grid point raised to the
// terrain's height there, so a flat terrain and a heightmap take the same path.
std::vector<glm::vec3> GroundTriangles(const ITerrainHeight& terrain, const TGroundArea& area);

}  // namespace velmora
