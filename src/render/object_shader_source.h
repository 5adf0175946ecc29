#pragma once

namespace velmora {

// Instanced unit shapes: every cube, cylinder, plane, arrow and sprite. The instance carries
// the model matrix (sizes included), the colours and the shape's radii; a cylinder's ends
// narrow to their radii here, and its side's normal tilts to match. Normals go to the world
// through the model matrix with its scale undone, which is exact for rotations with
// per-axis scale, all the scene builds.
inline constexpr const char* kObjectVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iFrontDiffuse;
layout(location = 8) in vec4 iBackDiffuse;
layout(location = 9) in vec4 iAmbient;
layout(location = 10) in vec4 iEmission;
layout(location = 11) in vec4 iShape;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vTexCoord;
flat out vec4 vFrontDiffuse;
flat out vec4 vBackDiffuse;
flat out vec3 vAmbient;
flat out vec3 vEmission;
void main() {
  float radius = mix(iShape.x, iShape.y, aPosition.y + 0.5);
  vec3 p = vec3(aPosition.x * radius, aPosition.y, aPosition.z * radius);
  vec3 n = aNormal.w > 0.5 ? vec3(aNormal.x, iShape.x - iShape.y, aNormal.z) : aNormal.xyz;
  mat3 m = mat3(iModel);
  vec3 scaleSquared = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec4 world = iModel * vec4(p, 1.0);
  vWorld = world.xyz;
  vNormal = m * (n / scaleSquared);
  vTexCoord = aTexCoord * iShape.zw;
  vFrontDiffuse = iFrontDiffuse;
  vBackDiffuse = iBackDiffuse;
  vAmbient = iAmbient.rgb;
  vEmission = iEmission.rgb;
  gl_Position = uViewProjection * world;
}
)";

// Front faces show the front colour, back faces (only planes have them) the back colour.
// Unlit faces (the program without LIT) show their diffuse colour brightened by their
// emission; the texture modulates (a white one stands in for none). Additive faces fade to
// black in the fog rather than to its colour.
inline constexpr const char* kObjectFragmentHeader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTexCoord;
flat in vec4 vFrontDiffuse;
flat in vec4 vBackDiffuse;
flat in vec3 vAmbient;
flat in vec3 vEmission;
uniform sampler2D uTexture;
uniform bool uFogged;
uniform bool uAdditive;
out vec4 fragColour;
)";

inline constexpr const char* kObjectFragmentMain = R"(
void main() {
  vec4 diffuse = gl_FrontFacing ? vFrontDiffuse : vBackDiffuse;
#ifdef LIT
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  vec3 colour = vEmission + Lighting(vWorld, n, diffuse.rgb, vAmbient);
#else
  vec3 colour = min(diffuse.rgb + vEmission, vec3(1.0));
#endif
  vec4 texel = texture(uTexture, vTexCoord);
  colour *= texel.rgb;
  float alpha = diffuse.a * texel.a;
  if (uFogged) {
    float f = FogFactor(vWorld);
    colour = uAdditive ? colour * f : mix(uFogColour, colour, f);
  }
  fragColour = vec4(colour, alpha);
}
)";

}  // namespace velmora
