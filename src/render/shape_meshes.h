#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace velmora {

// One corner of a unit shape. Normal.w = 1 marks a cylinder's side, whose normal the shader
// tilts to match the node's two radii; caps and flat faces carry 0.
struct TShapeVertex {
  glm::vec3 Position;
  glm::vec4 Normal;
  glm::vec2 TexCoord;
};

enum class TShapeKind : int { Cube, Cylinder, Quad, QuadGrid, Count };

// Squares along each side of the quad grid: a 105-unit road tile gets corners about 6.6 units
// apart, close enough to draw a headlight's pool.
inline constexpr int kQuadGridCells = 16;

// Where a shape's triangles lie in the shared vertex list.
struct TShapeRange {
  int First = 0;
  int Count = 0;
};

// The unit shapes every cube, cylinder, plane, arrow and sprite is drawn from, as one triangle
// list; the node's sizes scale them:
//  - cube: [-0.5, 0.5]³, flat normals per face, each face textured 0..1;
//  - cylinder: along Y from -0.5 to 0.5, radius 1, closed by caps; the shader narrows each end
//    to the node's radius;
//  - quad: [-0.5, 0.5]² in the XY plane facing +Z (planes and sprites);
//  - quad grid: the same quad cut into kQuadGridCells² squares, for planes lit at the corners.
struct TShapeMeshes {
  std::vector<TShapeVertex> Vertices;
  TShapeRange Ranges[static_cast<int>(TShapeKind::Count)];

  const TShapeRange& Range(TShapeKind kind) const { return Ranges[static_cast<int>(kind)]; }
};

TShapeMeshes BuildShapeMeshes(int cylinderSegments);

}  // namespace velmora
