/*
 * Builds a framebuffer from a colour and a depth renderbuffer of the same size and leaves it
 * bound, so drawing that follows lands there until the destructor runs.
 */
#include "scene_target.h"

#include <stdexcept>

namespace velmora::tests {

TSceneTarget::TSceneTarget(const int width, const int height) : FWidth(width), FHeight(height) {
  glGenRenderbuffers(1, &FColour);
  glBindRenderbuffer(GL_RENDERBUFFER, FColour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &FDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, FDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &FFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, FColour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, FDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw std::runtime_error("The offscreen framebuffer with depth is incomplete");
  }
}

TSceneTarget::~TSceneTarget() {
  // Binding 0 makes the default framebuffer current again, not whichever one was bound before
  // construction. The framebuffer goes first, then the renderbuffers attached to it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &FFramebuffer);
  glDeleteRenderbuffers(1, &FDepth);
  glDeleteRenderbuffers(1, &FColour);
}

TPixels TSceneTarget::Read() const { return ReadPixels(FWidth, FHeight); }

}  // namespace velmora::tests
