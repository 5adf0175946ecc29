#include "render/gl_check.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace velmora {

void CheckGlError([[maybe_unused]] const char* where) {
#ifndef NDEBUG
  const GLenum first = glGetError();
  if (first == GL_NO_ERROR) return;
  // Drain the queue so the next check reports only what happens after this one.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", first);
  throw std::runtime_error(std::string("OpenGL error ") + code + " in " + where);
#endif
}

}  // namespace velmora
