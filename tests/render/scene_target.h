#pragma once
#include <epoxy/gl.h>

#include "gl_test_context.h"

namespace velmora::tests {

// An offscreen framebuffer with colour and depth, bound for drawing while it lives: what the
// scene renderer needs to draw into.
class TSceneTarget {
 public:
  TSceneTarget(int width, int height);
  ~TSceneTarget();
  TSceneTarget(const TSceneTarget&) = delete;
  TSceneTarget& operator=(const TSceneTarget&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The colour buffer, top row first.
  TPixels Read() const;

 private:
  int FWidth;
  int FHeight;
  GLuint FFramebuffer = 0;
  GLuint FColour = 0;
  GLuint FDepth = 0;
};

}  // namespace velmora::tests
