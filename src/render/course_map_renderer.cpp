/*
 * Turns a course map view into coloured triangles on the CPU and draws them with one call. The
 * constructor records the vertex layout once in a vertex array; each draw refills the batch,
 * replaces the buffer's contents and draws through that array.
 */
#include "render/course_map_renderer.h"

#include <algorithm>
#include <cstdint>

#include "scene/course_map_view.h"
#include "render/course_map_batch.h"
#include "render/gl_check.h"
#include "render/overlay_shader_source.h"

namespace velmora {

TCourseMapRenderer::TCourseMapRenderer()
    : FProgram(kOverlayVertexSource, kOverlaySolidFragmentSource), FViewSize(FProgram.UniformLocation("uViewSize")) {
  glBindVertexArray(FVertexArray.Name());
  // Must be bound before the pointer calls below: each stores the current buffer in the vertex
  // array, so drawing needs no new pointers.
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
  const auto stride = static_cast<GLsizei>(sizeof(TOverlayVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetof(TOverlayVertex, Position))));
  glEnableVertexAttribArray(2);
  // Normalised: a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetof(TOverlayVertex, Colour))));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  CheckGlError("creating the course map renderer");
}

void TCourseMapRenderer::Draw(const TCourseMapView& AView, int AViewWidth, int AViewHeight, float AUiScale) {
  FBatch.Clear();
  AddCourseMapQuads(AView, FBatch);
  // Leaves before any GL state changes, but after the refill, so LastQuadCount() is current even
  // when nothing is drawn.
  if (FBatch.Empty() || AViewWidth <= 0 || AViewHeight <= 0) return;
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean blend = glIsEnabled(GL_BLEND);
  // The wireframe view key must not turn the map into outlines.
  GLint polygonMode[2] = {GL_FILL, GL_FILL};
  // Read before the override below; some contexts return two values, front and back, hence the
  // array.
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);  // every quad is opaque
  glViewport(0, 0, AViewWidth, AViewHeight);
  FProgram.Use();
  const float scale = AUiScale > 0.0f ? AUiScale : 1.0f;
  // The view size in layout pixels: 1920 framebuffer pixels at scale 1.5 give 1280. A scale of
  // zero or less counts as 1.
  glUniform2f(FViewSize, static_cast<float>(AViewWidth) / scale, static_cast<float>(AViewHeight) / scale);
  const std::vector<TOverlayVertex>& vertices = FBatch.Vertices();
  const size_t bytes = vertices.size() * sizeof(TOverlayVertex);
  glBindBuffer(GL_ARRAY_BUFFER, FBuffer.Name());
  // A fresh store with the data in it: a software driver need not wait for, or flush, the
  // drawing that still reads the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices.data(), GL_STREAM_DRAW);
  glBindVertexArray(FVertexArray.Name());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
  // Both were switched off above, so only a state that was on needs restoring.
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (blend) glEnable(GL_BLEND);
  CheckGlError("drawing the course map");
}

}  // namespace velmora
