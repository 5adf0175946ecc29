/*
 * Builds plain triangle lists, three points per triangle without indices, for a cube, a cylinder
 * along Y and a square in the XY plane. All are centred on the origin and wound counter-clockwise
 * seen from outside, or from +Z for the square. The cube and square are one unit across, but the
 * cylinder has radius 1, so it is two units wide and one tall.
 */
#include "render/unit_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

std::vector<glm::vec3> UnitCubeTriangles() {
  // Corner i has X from bit 0, Y from bit 1 and Z from bit 2.
  std::array<glm::vec3, 8> corner{};
  for (int i = 0; i < 8; ++i) {
    // Corner 5 is binary 101, so it sits at (0.5, -0.5, 0.5).
    corner[i] = {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
  }
  // Each face as a quad a-b-c-d, counter-clockwise seen from outside.
  constexpr std::array<std::array<int, 4>, 6> faces{{
      {1, 3, 7, 5},  // +X
      {0, 4, 6, 2},  // -X
      {2, 6, 7, 3},  // +Y
      {0, 1, 5, 4},  // -Y
      {4, 5, 7, 6},  // +Z
      {0, 2, 3, 1},  // -Z
  }};
  std::vector<glm::vec3> triangles;
  triangles.reserve(36);
  for (const auto& f : faces) {
    for (const int i : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(corner[i]);
  }
  return triangles;
}

std::vector<glm::vec3> UnitCylinderTriangles(int segments) {
  // Fewer than three segments enclose no volume, and a negative count would wrap to a huge
  // reserve.
  segments = std::max(segments, 3);
  std::vector<glm::vec3> triangles;
  triangles.reserve(static_cast<size_t>(segments) * 12);
  const glm::vec3 topCentre{0.0f, 0.5f, 0.0f};
  const glm::vec3 bottomCentre{0.0f, -0.5f, 0.0f};
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 b0{std::cos(a0), -0.5f, std::sin(a0)};
    const glm::vec3 b1{std::cos(a1), -0.5f, std::sin(a1)};
    const glm::vec3 t0{b0.x, 0.5f, b0.z};
    const glm::vec3 t1{b1.x, 0.5f, b1.z};
    // Two side triangles, then one for each cap. The top cap takes t1 before t0 and the bottom b0
    // before b1, so that both face outwards.
    for (const glm::vec3& p : {b0, t1, b1, b0, t0, t1, topCentre, t1, t0, bottomCentre, b0, b1}) {
      triangles.push_back(p);
    }
  }
  return triangles;
}

std::vector<glm::vec3> UnitPlaneTriangles() {
  return {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
          {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},  {-0.5f, 0.5f, 0.0f}};
}

}  // namespace velmora
