#pragma once

namespace velmora {

// The lens flare, in view pixels (origin bottom-left). Each quad carries its part's shape:
// 0 a glow, 1 a streak, 2 a ray (bright at the source, local x = -1), 3 a ring. The flare
// adds light (blended one to one); its strength follows how much of the source is seen.
inline constexpr const char* kFlareVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aPart;
uniform vec2 uViewSize;
uniform float uDepth;
out vec2 vLocal;
out vec4 vColour;
flat out int vPart;
void main() {
  vLocal = aLocal;
  vColour = aColour;
  vPart = int(aPart + 0.5);
  gl_Position = vec4(aPixel / uViewSize * 2.0 - 1.0, uDepth, 1.0);
}
)";

inline constexpr const char* kFlareFragmentSource = R"(#version 330 core
in vec2 vLocal;
in vec4 vColour;
flat in int vPart;
uniform float uIntensity;
out vec4 fragColour;
void main() {
  float r = length(vLocal);
  float across = max(1.0 - abs(vLocal.y), 0.0);
  float shape;
  if (vPart == 0) {
    float fall = max(1.0 - r, 0.0);
    shape = fall * fall;
  } else if (vPart == 1) {
    float along = max(1.0 - abs(vLocal.x), 0.0);
    shape = along * along * across;
  } else if (vPart == 2) {
    float along = max(1.0 - (vLocal.x + 1.0) * 0.5, 0.0);
    shape = along * sqrt(along) * across;
  } else {
    float edge = (r - 0.85) / 0.1;
    shape = r < 1.0 ? exp(-edge * edge) + 0.25 * (1.0 - r) : 0.0;
  }
  fragColour = vec4(vColour.rgb * (shape * vColour.a * uIntensity), 1.0);
}
)";

}  // namespace velmora
