#pragma once
#include <cstddef>

#include "render/gl_objects.h"
#include "render/quad_batch.h"
#include "render/shader_program.h"

namespace velmora {

struct TCourseMapView;

// Draws a course map (course_map_batch.h) over the finished frame: one buffer upload and one
// draw call of opaque plain-coloured quads, without depth test. It holds GL objects, so it
// lives inside the window's GL context.
class TCourseMapRenderer {
 public:
  TCourseMapRenderer();
  // Leaves depth test, blending and the polygon mode as it found them; unbinds its program
  // and buffers.
  // The view's place is in layout pixels, each drawn as `AUiScale` of the framebuffer's.
  void Draw(const TCourseMapView& AView, int AViewWidth, int AViewHeight, float AUiScale = 1.0f);
  int LastQuadCount() const { return FBatch.QuadCount(); }

 private:
  TShaderProgram FProgram;
  GLint FViewSize;
  TGlVertexArray FVertexArray;
  TGlBuffer FBuffer;
  TQuadBatch FBatch;
};

}  // namespace velmora
