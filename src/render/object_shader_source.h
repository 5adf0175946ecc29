#pragma once

namespace velmora {

// Instanced unit shapes: every cube, cylinder, plane, arrow and sprite. The instance carries
// the model matrix (sizes included), the colours and the shape's radii; a cylinder's ends
// narrow to their radii here, and its side's normal tilts to match. Normals go to the world
// through the model matrix with its scale undone, which is exact for rotations with
// per-axis scale, all the scene builds.
//
// Software GL pays for every instruction of every pixel, and for both sides of every branch,
// so each program is compiled for one case (the definitions below) and does only what that
// case needs:
//   LIT           lit by the sun and the ambient light, taken at the corners (a flat face has
//                 the same light everywhere; a cylinder's side is smooth enough);
//   VERTEX_LAMPS  a plane drawn as the fine grid, lit, the lamps' light taken at its corners,
//                 fine enough for its fall-off, with where each corner lies across the lamp's
//                 cone; only the curve of the cone's soft edge is left to the pixel, so a pool
//                 keeps its sharp edge (the face toward the eye only, exact for a plane).
//                 All the lamps that reach it, in LAMP_SLOTS slots: a night frame spent most
//                 of its time on the planes that more lamps reached, lit per pixel. Its fog
//                 is the plane's own;
//   CORNER_LAMPS  lit, and the lamps' light, cones and all, taken at the shape's own corners
//                 (the lowest detail: a pool spreads over the face it falls on);
//   PIXEL_LAMPS   lit, and the lamps taken per pixel (shapes a lamp reaches);
//   TEXTURED      a picture modulates the colour;
//   FOGGED        fades with the distance from the eye.
// Both faces' colours come from the corners; the pixel picks the one it shows.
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
#ifdef VERTEX_LAMPS
const int kCornerLamps = LAMP_SLOTS;
out vec4 vLamp[kCornerLamps];  // rgb: its light at the corner before its cone; a: LampConeEdge
#endif
out vec4 vFrontColour;
out vec4 vBackColour;
#ifdef PIXEL_LAMPS
out vec3 vWorld;
out vec3 vNormal;
flat out vec3 vFrontDiffuse;
flat out vec3 vBackDiffuse;
flat out vec3 vAmbient;
#endif
#ifdef TEXTURED
out vec2 vTexCoord;
#endif
#ifdef FOGGED
out float vEyeDistance;
#endif
#if defined(FOGGED) && defined(VERTEX_LAMPS)
// The fog at a grid corner as the plane's own two triangles (corners a, b, c and a, c, d at
// (0, 0), (1, 0), (1, 1), (0, 1)) carry it, so a plane looks the same in the fog whether lamps
// reach it, and it is drawn as a grid, or not.
float PlaneEyeDistance(vec2 at) {
  float a = length((iModel * vec4(-0.5, -0.5, 0.0, 1.0)).xyz - uEye);
  float b = length((iModel * vec4(0.5, -0.5, 0.0, 1.0)).xyz - uEye);
  float c = length((iModel * vec4(0.5, 0.5, 0.0, 1.0)).xyz - uEye);
  float d = length((iModel * vec4(-0.5, 0.5, 0.0, 1.0)).xyz - uEye);
  return at.x >= at.y ? a + at.x * (b - a) + at.y * (c - b) : a + at.x * (c - d) + at.y * (d - a);
}
#endif
void main() {
  float radius = mix(iShape.x, iShape.y, aPosition.y + 0.5);
  vec3 p = vec3(aPosition.x * radius, aPosition.y, aPosition.z * radius);
  vec4 world = iModel * vec4(p, 1.0);
#ifdef LIT
  vec3 n = aNormal.w > 0.5 ? vec3(aNormal.x, iShape.x - iShape.y, aNormal.z) : aNormal.xyz;
  mat3 m = mat3(iModel);
  vec3 scaleSquared = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec3 normal = m * (n / scaleSquared);
  vec3 unit = normal / max(length(normal), 1e-12);
  vec3 front = iEmission.rgb + SunLight(unit, iFrontDiffuse.rgb, iAmbient.rgb);
  vec3 back = iEmission.rgb + SunLight(-unit, iBackDiffuse.rgb, iAmbient.rgb);
#ifdef VERTEX_LAMPS
  bool facing = dot(unit, uEye - world.xyz) >= 0.0;
  for (int i = 0; i < kCornerLamps; ++i) {
    // A slot no lamp fills reads whatever the uniforms held: it carries nothing at all.
    vLamp[i] = i < uLampCount ? vec4(LampTerm(i, world.xyz, facing ? unit : -unit,
                                              facing ? iFrontDiffuse.rgb : iBackDiffuse.rgb, iAmbient.rgb),
                                     LampConeEdge(i, world.xyz - uLampPosition[i].xyz))
                              : vec4(0.0);
  }
#endif
#ifdef CORNER_LAMPS
  // Only the face toward the eye shows, so both colours carry that face's lamp light.
  bool toEye = dot(unit, uEye - world.xyz) >= 0.0;
  vec3 lamps = LampLight(world.xyz, toEye ? unit : -unit, toEye ? iFrontDiffuse.rgb : iBackDiffuse.rgb, iAmbient.rgb);
  front += lamps;
  back += lamps;
#endif
#ifdef PIXEL_LAMPS
  vWorld = world.xyz;
  vNormal = normal;
  vFrontDiffuse = iFrontDiffuse.rgb;
  vBackDiffuse = iBackDiffuse.rgb;
  vAmbient = iAmbient.rgb;
#endif
  vFrontColour = vec4(front, iFrontDiffuse.a);
  vBackColour = vec4(back, iBackDiffuse.a);
#else
  vFrontColour = vec4(min(iFrontDiffuse.rgb + iEmission.rgb, vec3(1.0)), iFrontDiffuse.a);
  vBackColour = vec4(min(iBackDiffuse.rgb + iEmission.rgb, vec3(1.0)), iBackDiffuse.a);
#endif
#ifdef TEXTURED
  vTexCoord = aTexCoord * iShape.zw;
#endif
#ifdef FOGGED
#ifdef VERTEX_LAMPS
  vEyeDistance = PlaneEyeDistance(aTexCoord);
#else
  vEyeDistance = length(world.xyz - uEye);
#endif
#endif
  gl_Position = uViewProjection * world;
}
)";

// Additive faces fade to black in the fog rather than to its colour: uFogTarget says which.
inline constexpr const char* kObjectFragmentHeader = R"(
#ifdef VERTEX_LAMPS
const int kCornerLamps = LAMP_SLOTS;
in vec4 vLamp[kCornerLamps];
#endif
in vec4 vFrontColour;
in vec4 vBackColour;
#ifdef PIXEL_LAMPS
in vec3 vWorld;
in vec3 vNormal;
flat in vec3 vFrontDiffuse;
flat in vec3 vBackDiffuse;
flat in vec3 vAmbient;
#endif
#ifdef TEXTURED
in vec2 vTexCoord;
uniform sampler2D uTexture;
#endif
#ifdef FOGGED
in float vEyeDistance;
uniform vec3 uFogTarget;
#endif
out vec4 fragColour;
)";

inline constexpr const char* kObjectFragmentMain = R"(
void main() {
  vec4 colour = gl_FrontFacing ? vFrontColour : vBackColour;
#ifdef PIXEL_LAMPS
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  colour.rgb += LampLight(vWorld, n, gl_FrontFacing ? vFrontDiffuse : vBackDiffuse, vAmbient);
#endif
#ifdef VERTEX_LAMPS
  // Every slot, used or not (an unused one carries no light): a fixed count unrolls.
  for (int i = 0; i < kCornerLamps; ++i) colour.rgb += ConeShare(vLamp[i].a) * vLamp[i].rgb;
#endif
#ifdef TEXTURED
  colour *= texture(uTexture, vTexCoord);
#endif
#ifdef FOGGED
  colour.rgb = mix(uFogTarget, colour.rgb, FogShare(vEyeDistance));
#endif
  fragColour = colour;
}
)";

}  // namespace velmora
