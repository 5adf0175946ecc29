#pragma once

namespace velmora {

// The sky: directions from the eye, drawn infinitely far away (w = 0) on the far plane
// (z = w), so that depth testing shows them only where nothing else was drawn.
//
// The colour program draws the dome (uMode 0: each corner blends its band's colours, which
// come as uniforms, so a change of colours needs no new mesh) and the stars (uMode 1:
// points that may twinkle).
inline constexpr const char* kSkyColourVertexSource = R"(#version 330 core
const int kMaxBands = 8;
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aExtra;  // dome: band, blend; stars: size in pixels, phase
uniform mat4 uViewProjection;
uniform int uMode;
uniform float uTime;
uniform bool uTwinkle;
uniform vec4 uBandStart[kMaxBands];
uniform vec4 uBandStop[kMaxBands];
out vec4 vColour;
void main() {
  if (uMode == 0) {
    int band = clamp(int(aExtra.x + 0.5), 0, kMaxBands - 1);
    vColour = vec4(mix(uBandStart[band], uBandStop[band], aExtra.y).rgb, 1.0);
  } else {
    vColour = aColour;
    gl_PointSize = aExtra.x;
    if (uTwinkle) vColour.rgb *= 0.55 + 0.45 * sin(6.2831853 * (uTime * (0.7 + 1.6 * aExtra.y) + aExtra.y));
  }
  gl_Position = (uViewProjection * vec4(aDirection, 0.0)).xyww;
}
)";

inline constexpr const char* kSkyColourFragmentSource = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// The sun and the moon: textured quads in their directions.
inline constexpr const char* kSkySpriteVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uViewProjection;
out vec4 vColour;
out vec2 vTexCoord;
void main() {
  vColour = aColour;
  vTexCoord = aTexCoord;
  gl_Position = (uViewProjection * vec4(aDirection, 0.0)).xyww;
}
)";

inline constexpr const char* kSkySpriteFragmentSource = R"(#version 330 core
in vec4 vColour;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vTexCoord); }
)";

}  // namespace velmora
