/*
 * Builds the vertices of the basic shapes as plain triangle lists in one shared vector and records
 * the range each shape occupies. The builders only append, so BuildShapeMeshes finds a range from
 * the vector's size before and after a call. All shapes are centred on the origin; the cube and
 * the quads are 1 across, while the cylinder is 1 high with a radius of 1.
 */
#include "render/shape_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

void AddCube(std::vector<TShapeVertex>& out) {
  // Each face: its normal and two axes across it (u to the right, v up, seen from outside).
  struct TFace {
    glm::vec3 Normal, U, V;
  };
  constexpr std::array<TFace, 6> faces{{
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  }};
  for (const TFace& f : faces) {
    const auto corner = [&](float u, float v) {
      // For the +X face, u = v = 0 gives (0.5, -0.5, 0.5): half a unit along the normal, then half
      // a unit back along each axis.
      return TShapeVertex{0.5f * f.Normal + (u - 0.5f) * f.U + (v - 0.5f) * f.V, glm::vec4(f.Normal, 0.0f), {u, v}};
    };
    // Counter-clockwise seen from outside.
    for (const auto& [u, v] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) {
      out.push_back(corner(u, v));
    }
  }
}

void AddCylinder(std::vector<TShapeVertex>& out, int segments) {
  // Fewer than three segments would enclose no volume.
  segments = std::max(segments, 3);
  const auto angle = [segments](int i) {
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
  };
  for (int i = 0; i < segments; ++i) {
    const float a0 = angle(i), a1 = angle(i + 1);
    const glm::vec3 r0{std::cos(a0), 0.0f, std::sin(a0)};
    const glm::vec3 r1{std::cos(a1), 0.0f, std::sin(a1)};
    const float u0 = static_cast<float>(i) / static_cast<float>(segments);
    // At the last segment u1 is 1 rather than 0 again, so the seam has vertices of its own and the
    // texture does not run backwards across that segment.
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    // The normal's fourth component is 1 on the side's vertices and 0 on the caps and the other
    // shapes.
    const TShapeVertex b0{r0 + glm::vec3(0, -0.5f, 0), glm::vec4(r0, 1.0f), {u0, 0.0f}};
    const TShapeVertex b1{r1 + glm::vec3(0, -0.5f, 0), glm::vec4(r1, 1.0f), {u1, 0.0f}};
    const TShapeVertex t0{r0 + glm::vec3(0, 0.5f, 0), glm::vec4(r0, 1.0f), {u0, 1.0f}};
    const TShapeVertex t1{r1 + glm::vec3(0, 0.5f, 0), glm::vec4(r1, 1.0f), {u1, 1.0f}};
    // The angle grows from +X toward +Z, which is clockwise seen from outside the side: so
    // the side's triangles run b0, t1, b1.
    for (const TShapeVertex& v : {b0, t1, b1, b0, t0, t1}) out.push_back(v);
    const auto cap = [](const glm::vec3& r, float y) {
      return TShapeVertex{r + glm::vec3(0, y, 0), glm::vec4(0, y > 0 ? 1.0f : -1.0f, 0, 0),
                          {0.5f + 0.5f * r.x, 0.5f + 0.5f * r.z}};
    };
    const TShapeVertex topCentre{{0, 0.5f, 0}, {0, 1, 0, 0}, {0.5f, 0.5f}};
    const TShapeVertex bottomCentre{{0, -0.5f, 0}, {0, -1, 0, 0}, {0.5f, 0.5f}};
    // The caps take r0 and r1 in opposite orders, so that each is counter-clockwise seen from its
    // own outer side.
    for (const TShapeVertex& v : {topCentre, cap(r1, 0.5f), cap(r0, 0.5f)}) out.push_back(v);
    for (const TShapeVertex& v : {bottomCentre, cap(r0, -0.5f), cap(r1, -0.5f)}) out.push_back(v);
  }
}

void AddQuad(std::vector<TShapeVertex>& out) {
  const glm::vec4 normal{0, 0, 1, 0};
  const TShapeVertex a{{-0.5f, -0.5f, 0}, normal, {0, 0}};
  const TShapeVertex b{{0.5f, -0.5f, 0}, normal, {1, 0}};
  const TShapeVertex c{{0.5f, 0.5f, 0}, normal, {1, 1}};
  const TShapeVertex d{{-0.5f, 0.5f, 0}, normal, {0, 1}};
  for (const TShapeVertex& v : {a, b, c, a, c, d}) out.push_back(v);
}

// Covers the same square with the same texture coordinates as AddQuad, cut into cells, so either
// can stand in for the other without moving the picture.
void AddQuadGrid(std::vector<TShapeVertex>& out) {
  const glm::vec4 normal{0, 0, 1, 0};
  const auto corner = [&normal](int i, int j) {
    // The cast keeps the division from truncating; i = kQuadGridCells gives u = 1 and so the edge
    // at 0.5.
    const float u = static_cast<float>(i) / kQuadGridCells;
    const float v = static_cast<float>(j) / kQuadGridCells;
    return TShapeVertex{{u - 0.5f, v - 0.5f, 0}, normal, {u, v}};
  };
  for (int j = 0; j < kQuadGridCells; ++j) {
    for (int i = 0; i < kQuadGridCells; ++i) {
      const TShapeVertex a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
      for (const TShapeVertex& v : {a, b, c, a, c, d}) out.push_back(v);
    }
  }
}

}  // namespace

TShapeMeshes BuildShapeMeshes(const int cylinderSegments) {
  TShapeMeshes meshes;
  const auto add = [&meshes](TShapeKind kind, auto build) {
    // The reference stays valid during the build because only Vertices grows. The cube comes first
    // with 36 vertices, so the cylinder's range starts at 36.
    TShapeRange& range = meshes.Ranges[static_cast<int>(kind)];
    range.First = static_cast<int>(meshes.Vertices.size());
    build(meshes.Vertices);
    range.Count = static_cast<int>(meshes.Vertices.size()) - range.First;
  };
  add(TShapeKind::Cube, AddCube);
  // Each segment adds four triangles, two on the side and one per cap: 12 segments make 144
  // vertices.
  add(TShapeKind::Cylinder, [cylinderSegments](std::vector<TShapeVertex>& out) { AddCylinder(out, cylinderSegments); });
  add(TShapeKind::Quad, AddQuad);
  add(TShapeKind::QuadGrid, AddQuadGrid);
  return meshes;
}

}  // namespace velmora
