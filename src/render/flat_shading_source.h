#pragma once

namespace velmora {

// The plain renderer's one program: positions only, every triangle shaded flat by a single
// directional light, its normal taken from the screen-space derivatives of its position.
// Cylinders taper by scaling X and Z between uRadii.x at the bottom (y = -0.5) and uRadii.y
// at the top (y = 0.5); other shapes pass (1, 1).

inline constexpr const char* kFlatShadingVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uRadii;
out vec3 vWorldPosition;
void main() {
  float radius = mix(uRadii.x, uRadii.y, aPosition.y + 0.5);
  vec4 world = uModel * vec4(aPosition.x * radius, aPosition.y, aPosition.z * radius, 1.0);
  vWorldPosition = world.xyz;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kFlatShadingFragmentSource = R"(#version 330 core
in vec3 vWorldPosition;
uniform vec4 uColour;
uniform vec3 uLightDirection;
uniform float uAmbient;
out vec4 fragColour;
void main() {
  // Always the side that faces the viewer, so one-sided planes light from both sides. A
  // triangle seen edge-on has no usable derivative; it gets lit from straight above.
  vec3 across = cross(dFdx(vWorldPosition), dFdy(vWorldPosition));
  float size = length(across);
  vec3 normal = size > 1e-20 ? across / size : vec3(0.0, 1.0, 0.0);
  float diffuse = max(dot(normal, uLightDirection), 0.0);
  fragColour = vec4(uColour.rgb * (uAmbient + (1.0 - uAmbient) * diffuse), uColour.a);
}
)";

}  // namespace velmora
