/*
 * Uploads a triangle list once and draws it through its own vertex array.
 */
#include "render/gl_mesh.h"

namespace velmora {

TGlMesh::TGlMesh(const std::vector<glm::vec3>& triangles) : FVertexCount(static_cast<GLsizei>(triangles.size())) {
  glGenVertexArrays(1, &FVertexArray);
  glGenBuffers(1, &FBuffer);
  glBindVertexArray(FVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(glm::vec3)), triangles.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this call, so the buffer must be bound first;
  // unbinding it later leaves the attribute intact.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TGlMesh::~TGlMesh() {
  glDeleteBuffers(1, &FBuffer);
  glDeleteVertexArrays(1, &FVertexArray);
}

void TGlMesh::Draw() const {
  // Stays bound after the draw.
  glBindVertexArray(FVertexArray);
  glDrawArrays(GL_TRIANGLES, 0, FVertexCount);
}

}  // namespace velmora
