#pragma once
#include <glm/vec3.hpp>
#include <vector>

namespace velmora {

// Triangle lists (three positions per triangle, no sharing) of the unit shapes every scene
// node of a kind is drawn from; the node's own sizes scale them. Normals are left to the
// shader, which shades each triangle flat.

// A cube from -0.5 to 0.5 on every axis.
std::vector<glm::vec3> UnitCubeTriangles();

// A cylinder along Y from -0.5 to 0.5 with radius 1 at both ends and closed caps; the shader
// scales X and Z per end, so one mesh serves every top and bottom radius.
std::vector<glm::vec3> UnitCylinderTriangles(int segments);

// A square from -0.5 to 0.5 in the XY plane, facing +Z.
std::vector<glm::vec3> UnitPlaneTriangles();

}  // namespace velmora
