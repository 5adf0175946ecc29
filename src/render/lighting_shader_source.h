#pragma once

namespace velmora {

// The lighting and fog every lit program shares, pasted into the shaders that light (the
// object programs light at the corners as well). Lit and unlit surfaces get programs of their
// own (LIT defined or not): software GL runs both sides of a branch, so a lighting loop that
// is switched off by a uniform still costs every pixel.
//
// Light follows GL's model: the scene's ambient light on the ambient colour, the sun on the
// diffuse colour by the angle it strikes at, and each lamp on both, fading out toward its
// reach, inside a spot's cone only. Ambient light reflects off the brighter of the ambient
// and the diffuse colour: the game sets only diffuse colours, and a red box in the shade
// should still look red, while a black road keeps its grey ambient and shows where a
// headlight falls on it. Fog is linear in the distance from the eye (not the depth), so
// turning the view does not move it; a start below zero fogs from the eye on.
inline constexpr const char* kShaderVersion = "#version 330 core\n";
inline constexpr const char* kLitDefinition = "#define LIT\n";

inline constexpr const char* kLightingShaderSource = R"(
const int kMaxLamps = 8;
uniform vec3 uEye;
uniform vec3 uSceneAmbient;
uniform vec3 uSunDirection;  // toward the sun, unit
uniform vec3 uSunColour;     // black at night
uniform int uLampCount;
uniform vec4 uLampPosition[kMaxLamps];     // xyz, reach
uniform vec4 uLampColour[kMaxLamps];       // rgb
uniform vec4 uLampAmbient[kMaxLamps];      // rgb
uniform vec4 uLampSpot[kMaxLamps];         // direction xyz, cosine of the cut-off (-1: all round)
uniform vec4 uLampAttenuation[kMaxLamps];  // constant, linear, quadratic
uniform vec2 uFogLine;                     // scale (1/unit), offset
uniform vec3 uFogColour;

// The scene's ambient light and the sun: the same at every point of a flat face, so the object
// programs take it at the corners.
vec3 SunLight(vec3 n, vec3 diffuse, vec3 ambient) {
  ambient = max(ambient, diffuse);
  return uSceneAmbient * ambient + uSunColour * diffuse * max(dot(n, uSunDirection), 0.0);
}

// Lamp i's light at p before its cone: black beyond its reach.
vec3 LampTerm(int i, vec3 p, vec3 n, vec3 diffuse, vec3 ambient) {
  vec3 toLamp = uLampPosition[i].xyz - p;
  float d = length(toLamp);
  float reach = uLampPosition[i].w;
  if (d >= reach) return vec3(0.0);
  vec3 l = toLamp / max(d, 1e-4);
  float fade = 1.0 - (d * d) / (reach * reach);
  fade *= fade;
  vec4 a = uLampAttenuation[i];
  fade /= max(a.x + a.y * d + a.z * d * d, 1e-4);
  return fade * (uLampColour[i].rgb * diffuse * max(dot(n, l), 0.0) + uLampAmbient[i].rgb * max(ambient, diffuse));
}

// Where `ray` (from lamp i outward) crosses the soft edge of the lamp's cone: 0 at its
// cut-off and below, 1 where the full beam starts and beyond, straight in the cosine between.
// It changes smoothly over a face even where the cone's edge is sharp, so it can be taken at
// the corners and the edge still drawn per pixel.
float LampConeEdge(int i, vec3 ray) {
  vec4 spot = uLampSpot[i];
  if (spot.w <= -1.0) return 1.0;
  return (dot(normalize(ray), spot.xyz) - spot.w) / (0.2 * (1.0 - spot.w));
}

// The share of a lamp's light let through at `edge` (LampConeEdge) across the cone.
float ConeShare(float edge) { return smoothstep(0.0, 1.0, edge); }

// How much of lamp i's light its cone lets through along `ray` (from the lamp outward).
float LampCone(int i, vec3 ray) { return ConeShare(LampConeEdge(i, ray)); }

// The lamps in reach: a headlight's pool is smaller than most faces it falls on, so this is
// taken per pixel (or its cone per pixel, the rest at the corners of a fine mesh).
vec3 LampLight(vec3 p, vec3 n, vec3 diffuse, vec3 ambient) {
  vec3 light = vec3(0.0);
  for (int i = 0; i < uLampCount; ++i) {
    vec3 ray = p - uLampPosition[i].xyz;
    if (dot(ray, ray) >= uLampPosition[i].w * uLampPosition[i].w) continue;
    light += LampCone(i, ray) * LampTerm(i, p, n, diffuse, ambient);
  }
  return light;
}

vec3 Lighting(vec3 p, vec3 n, vec3 diffuse, vec3 ambient) {
  return SunLight(n, diffuse, ambient) + LampLight(p, n, diffuse, ambient);
}

// The share of the colour the fog leaves at `distance` from the eye: 1 where there is no fog,
// 0 where it hides everything. The line is worked out once a frame, so a pixel pays for one
// multiply-add and no branch.
float FogShare(float distance) { return clamp(distance * uFogLine.x + uFogLine.y, 0.0, 1.0); }
)";

}  // namespace velmora
