#pragma once

namespace velmora {

// The overlay's programs: quads in view pixels (origin top-left, Y down) in a per-vertex
// colour, which the textured program multiplies by atlas texels (given in atlas pixels).
// No lighting, no fog. Plain colour has a program of its own rather than a branch: a software
// rasteriser would read the texture on both sides of it.

inline constexpr const char* kOverlayVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexel;
layout(location = 2) in vec4 aColour;
uniform vec2 uViewSize;
uniform vec2 uAtlasSize;
out vec2 vTexCoord;
out vec4 vColour;
void main() {
  vTexCoord = aTexel / uAtlasSize;
  vColour = aColour;
  gl_Position = vec4(aPosition.x / uViewSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewSize.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayTexturedFragmentSource = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColour;
uniform sampler2D uAtlas;
out vec4 fragColour;
void main() {
  fragColour = texture(uAtlas, vTexCoord) * vColour;
}
)";

inline constexpr const char* kOverlaySolidFragmentSource = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() {
  fragColour = vColour;
}
)";

}  // namespace velmora
