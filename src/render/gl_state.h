#pragma once
// Small pieces of GL state that several renderers set the same way.
#include <epoxy/gl.h>

#include <cstddef>

#include "scene/material.h"

namespace velmora {

// A byte offset into the bound buffer, as GL's pointer-typed parameters take it.
inline const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

inline void SetPolygonMode(const TPolygonMode mode) {
  switch (mode) {
    case TPolygonMode::pmLines: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    case TPolygonMode::pmPoints: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case TPolygonMode::pmFill: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
  }
}

// Additive light adds to what is behind it; transparency mixes by the source's alpha.
inline void SetBlending(const TBlendingMode mode) {
  switch (mode) {
    case TBlendingMode::bmAdditive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case TBlendingMode::bmTransparency:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case TBlendingMode::bmOpaque:
      glDisable(GL_BLEND);
      break;
  }
}

}  // namespace velmora
