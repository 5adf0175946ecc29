#pragma once
#include <epoxy/gl.h>

#include "render/gl_objects.h"

namespace velmora {

// Where the 3D view is drawn when it is drawn at less than the window's resolution: colour
// and depth of the scaled size, copied up to the window's framebuffer once the view is done,
// before the HUD and the forms are drawn over it at full resolution.
//
// It holds GL objects, so it lives inside the window's GL context and must be destroyed
// before it.
class TViewTarget {
 public:
  // The target's size for a view of viewWidth × viewHeight pixels at `scale` (0..1]: each
  // side rounded up, never below one pixel.
  static int ScaledSide(int viewSide, float scale);

  // Makes (or keeps) the target width × height pixels and binds it for drawing; returns the
  // framebuffer that was bound before, the one Present copies to.
  GLuint Bind(int width, int height);
  // Copies the target onto `destination`, stretched to destinationWidth × destinationHeight,
  // and binds `destination` again. A copy at the same size is exact.
  void Present(GLuint destination, int destinationWidth, int destinationHeight) const;

 private:
  TGlFramebuffer FFramebuffer;
  TGlRenderbuffer FColour;
  TGlRenderbuffer FDepth;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace velmora
