/*
 * Keeps an off-screen colour and depth target for the 3D view and stretches its colour onto
 * another framebuffer. Bind comes first in a frame, and the framebuffer it returns is meant to be
 * handed to Present.
 */
#include "render/view_target.h"

#include <algorithm>
#include <cmath>

#include "render/gl_check.h"

namespace velmora {

int TViewTarget::ScaledSide(const int viewSide, const float scale) {
  const float clamped = std::clamp(scale, 0.0f, 1.0f);
  // 801 pixels at 0.75 give 600.75, so 601. The small subtraction stops a product just above a
  // whole number from gaining a pixel; scale 0 still yields 1.
  return std::max(1, static_cast<int>(std::ceil(static_cast<float>(std::max(viewSide, 1)) * clamped - 1e-4f)));
}

GLuint TViewTarget::Bind(const int width, const int height) {
  // Read before the resize below, which rebinds GL_FRAMEBUFFER and would lose the caller's
  // binding.
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  // The stored size starts at 0 × 0, so the first real size allocates; later calls reallocate only
  // on a change.
  if (width != FWidth || height != FHeight) {
    // The window's own formats: 8 bits a channel and a 24-bit depth, so the same scene
    // rounds the same way here as it does there.
    glBindRenderbuffer(GL_RENDERBUFFER, FColour.Name());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, FDepth.Name());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer.Name());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, FColour.Name());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, FDepth.Name());
    FWidth = width;
    FHeight = height;
    CheckGlError("making the view's off-screen target");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer.Name());
  return static_cast<GLuint>(previous);
}

void TViewTarget::Present(const GLuint destination, const int destinationWidth, const int destinationHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FFramebuffer.Name());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
  const bool sameSize = destinationWidth == FWidth && destinationHeight == FHeight;
  glBlitFramebuffer(0, 0, FWidth, FHeight, 0, 0, destinationWidth, destinationHeight, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  // Binds both targets, since reading would otherwise stay on the off-screen framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
  CheckGlError("scaling the view up to the window");
}

}  // namespace velmora
