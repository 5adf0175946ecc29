#pragma once

namespace velmora {

// The terrain's tiles, which cover most of the view: every pixel counts here. A vertex holds its sample coordinates within the tile and its height
// in grey levels; the tile's origin and the terrain's placement put it in the world. The
// base texture repeats every uTexturePeriod samples; the detail map, when there is one,
// repeats uDetailScale times as often and brightens or darkens it by its luminance.
inline constexpr const char* kTerrainVertexSource = R"(
layout(location = 0) in vec3 aLocal;
layout(location = 1) in vec4 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uPlacement;
uniform vec2 uTileOrigin;
uniform vec3 uNormalScale;
uniform float uTexturePeriod;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vTexCoord;
void main() {
  vec3 local = vec3(uTileOrigin + aLocal.xy, aLocal.z);
  vec4 world = uPlacement * vec4(local, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uPlacement) * (aNormal.xyz * uNormalScale);
  vTexCoord = local.xy / uTexturePeriod;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kNoDetailDefinition = "#define NO_DETAIL\n";

inline constexpr const char* kTerrainFragmentHeader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTexCoord;
uniform sampler2D uGround;
uniform sampler2D uDetail;
uniform bool uGroundTextured;
uniform vec2 uGroundScale;
uniform vec2 uDetailScale;
uniform float uDetailGain;
uniform vec4 uDiffuse;
uniform vec3 uAmbient;
uniform vec3 uEmission;
out vec4 fragColour;
)";

// Unlit (the program without LIT) and textured, the picture replaces the colour, as the
// ground is drawn; lit, it modulates the lit colour. Both textures are always read: a white
// one stands in for a missing picture, so no pixel pays for a branch. The NO_DETAIL program
// (the lowest detail level) leaves the detail map out.
inline constexpr const char* kTerrainFragmentMain = R"(
void main() {
  vec3 texel = texture(uGround, vTexCoord * uGroundScale).rgb;
#ifndef NO_DETAIL
  vec3 detail = texture(uDetail, vTexCoord * uDetailScale).rgb;
  texel *= dot(detail, vec3(0.299, 0.587, 0.114)) * uDetailGain;
#endif
#ifdef LIT
  vec3 colour = texel * (uEmission + Lighting(vWorld, normalize(vNormal), uDiffuse.rgb, uAmbient));
#else
  vec3 colour = uGroundTextured ? texel : texel * uDiffuse.rgb;
#endif
  // Per pixel: a flat tile is two triangles even next to the eye, far too coarse for the
  // distance to be interpolated from its corners.
  colour = mix(uFogColour, colour, FogShare(length(vWorld - uEye)));
  fragColour = vec4(colour, 1.0);
}
)";

}  // namespace velmora
