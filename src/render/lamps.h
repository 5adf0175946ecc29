#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "scene/oriented_box.h"

namespace velmora {

class TLightSource;

// The lamps the object shader lights with per frame. GL's fixed eight, and enough for the
// cars around the camera: each car brings a roof light and two headlights.
inline constexpr int kMaxLamps = 8;

// How far a lamp without attenuation of its own lights things, in scene units. A light that
// never fades would light the whole course from every car; these fade smoothly to nothing.
inline constexpr float kSpotReach = 160.0f;
inline constexpr float kPointReach = 50.0f;

// A point or spot light in world space, ready for the shader.
struct TLamp {
  glm::vec3 Position{0.0f};
  float Reach = kPointReach;      // scene units
  glm::vec3 Colour{1.0f};         // lights the diffuse colour, by the angle of incidence
  glm::vec3 Ambient{0.0f};        // lights the ambient colour, whatever the angle
  glm::vec3 SpotDirection{0.0f, 0.0f, -1.0f};
  float SpotCosCutOff = -1.0f;    // cosine of the cone's half angle; -1 shines all round
  glm::vec3 Attenuation{1.0f, 0.0f, 0.0f};  // constant, linear (1/unit), quadratic (1/unit²)
  float DistanceSquared = 0.0f;   // scene units², from the eye; filled by SelectNearestLamps
};

// How much of a lamp's light also fills its pool as ambient light, reaching surfaces whatever
// way they face: a headlight's beam shows on the black road it grazes; a roof light only
// brightens its surroundings a little.
inline constexpr float kSpotFill = 1.0f;
inline constexpr float kPointFill = 0.25f;

// The lamp of a light source whose node sits at `world`. A spot shines along SpotDirection
// turned with the node.
TLamp LampOf(const TLightSource& light, const glm::mat4& world);

// Whether any light of `lamp` can fall inside the sphere at `centre` with `radius` (scene
// units): within its reach and, for a spot, within its cone. Errs toward yes, never toward no,
// so that a shape left out of a lamp's light could not have shown any of it.
bool LampReachesSphere(const TLamp& lamp, const glm::vec3& centre, float radius);

// Whether the lamp's reach and, for a spot, its cone take in any point of `box`. A long wall's
// sphere holds far more than the wall, and a road tile's sphere reaches into cones that miss
// the tile: a lamp that reaches the sphere may light no pixel of it, yet every pixel would pay
// for working that out. Errs toward yes: a box sheared out of square counts as in reach.
bool LampReachesBox(const TLamp& lamp, const TOrientedBox& box);

// Puts the `count` lamps nearest to `eye` at the front of `lamps`, nearest first, and
// returns how many that is. Sorts in place: nothing is allocated.
int SelectNearestLamps(std::vector<TLamp>& lamps, const glm::vec3& eye, int count);

}  // namespace velmora
