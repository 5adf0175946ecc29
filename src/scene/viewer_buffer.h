#pragma once
#include <glm/vec4.hpp>

namespace velmora {

// How the view is cleared and fogged. Fog is linear from FogStart to FogEnd, measured
// radially from the eye; FogStart may be negative (the fog then starts behind the eye).
struct TViewerBuffer {
  glm::vec4 BackgroundColor{1, 1, 1, 1};
  bool FogEnable = true;
  float FogStart = 200.0f;  // scene units
  float FogEnd = 650.0f;    // scene units
  glm::vec4 FogColor{1, 1, 1, 1};
};

}  // namespace velmora
