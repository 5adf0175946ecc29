#pragma once
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "render/lamps.h"

namespace velmora {

class TShaderProgram;
class TSkyDome;
struct TSkySprite;
struct TViewerBuffer;

// The light and fog of one frame, as every lit program receives them.
struct TFrameLighting {
  glm::vec3 Eye{0.0f};
  glm::vec3 SceneAmbient{1.0f};
  glm::vec3 SunDirection{0.0f, 1.0f, 0.0f};  // toward the sun, unit
  glm::vec3 SunColour{0.0f};
  int LampCount = 0;
  std::array<TLamp, kMaxLamps> Lamps{};
  bool FogOn = false;
  float FogStart = 0.0f;  // scene units from the eye; may be negative
  float FogEnd = 0.0f;    // scene units
  glm::vec3 FogColour{1.0f};
};

// Ambient light: bright by day, dim at night.
inline constexpr float kDayAmbient = 0.5f;
inline constexpr float kNightAmbient = 0.15f;
inline constexpr float kSunStrength = 0.8f;

// By day (a sky without stars, or no sky) the sun shines from the sky's first visible sprite,
// or from high in the south-west when there is none, and the lamps light nothing: in daylight
// a headlight's pool does not show, and a field of cars' pools once added up to a white road.
// At night (the sky holds stars) only the dim ambient light and the lamps remain. `lamps` must be sorted nearest first; the first
// kMaxLamps are used. Fog comes from the buffer (none without one).
TFrameLighting MakeFrameLighting(const glm::vec3& eye, const TSkyDome* sky, const std::vector<TSkySprite>& skySprites,
                                 const std::vector<TLamp>& lamps, int lampCount, const TViewerBuffer* buffer);

// The share of a colour the fog leaves at a distance d from the eye is
// clamp(d * line.x + line.y, 0, 1): 1 up to the fog's start, 0 from its end. A fog that
// starts where it ends is a wall; without fog the line leaves every colour whole.
glm::vec2 FogLine(const TFrameLighting& lighting);
inline constexpr glm::vec2 kNoFogLine{0.0f, 1.0f};

// The uniform locations of kLightingShaderSource in one program.
class TLightingUniforms {
 public:
  explicit TLightingUniforms(const TShaderProgram& program);
  // Writes the frame's light into the program, which must be in use.
  void Set(const TFrameLighting& lighting) const;
  // Writes only the lamps whose bits are set in `mask` (bit i: lighting.Lamps[i]), packed
  // from the first slot on, so a shape pays only for the lamps that reach it.
  void SetLamps(const TFrameLighting& lighting, uint32_t mask) const;
  // Overrides the frame's fog, for a surface the fog does not touch (kNoFogLine).
  void SetFogLine(const glm::vec2& line) const;

 private:
  int FEye, FSceneAmbient, FSunDirection, FSunColour, FLampCount;
  int FLampPosition, FLampColour, FLampAmbient, FLampSpot, FLampAttenuation;
  int FFogLine, FFogColour;
};

}  // namespace velmora
