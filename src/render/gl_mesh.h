#pragma once
#include <epoxy/gl.h>

#include <glm/vec3.hpp>
#include <vector>

namespace velmora {

// A triangle list uploaded once into a vertex buffer, with the vertex array that reads it as
// attribute 0. Needs a current GL context for its whole life.
class TGlMesh {
 public:
  explicit TGlMesh(const std::vector<glm::vec3>& triangles);
  ~TGlMesh();
  TGlMesh(const TGlMesh&) = delete;
  TGlMesh& operator=(const TGlMesh&) = delete;

  void Draw() const;
  int TriangleCount() const { return FVertexCount / 3; }

 private:
  GLuint FVertexArray = 0;
  GLuint FBuffer = 0;
  GLsizei FVertexCount = 0;
};

}  // namespace velmora
