/*
 * Works out a frame's light and fog on the CPU and sends them to a shader program's uniforms.
 * MakeFrameLighting fills a plain TFrameLighting; TLightingUniforms looks up its locations once,
 * after which Set sends everything, while SetLamps and SetFogLine replace just their own part. The
 * glUniform calls act on the program in use, so the program given to the constructor must be
 * current before any of them.
 */
#include "render/frame_lighting.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "render/scene_contents.h"
#include "render/shader_program.h"
#include "scene/sky_dome.h"
#include "scene/viewer_buffer.h"

namespace velmora {

namespace {
// Where the sun stands when the sky shows none: 23° up, in the same place as the game's sun.
const glm::vec3 kDefaultSunDirection = glm::normalize(glm::vec3(140.0f, 75.0f, -100.0f));
}  // namespace

// Stars in the sky decide between two set-ups: night takes the lamps and a black sun, day takes
// the sun and ignores the lamps passed in. A null sky counts as day. Fog is independent of both.
TFrameLighting MakeFrameLighting(const glm::vec3& eye, const TSkyDome* sky, const std::vector<TSkySprite>& skySprites,
                                 const std::vector<TLamp>& lamps, const int lampCount, const TViewerBuffer* buffer) {
  TFrameLighting lighting;
  lighting.Eye = eye;
  const bool night = sky && !sky->Stars.empty();
  if (night) {
    lighting.SceneAmbient = glm::vec3(kNightAmbient);
    lighting.SunColour = glm::vec3(0.0f);
    // The count is held to kMaxLamps and to the vector's real length, so the copy cannot read past
    // its end: a lampCount of 5 with 3 lamps gives at most 3, and a negative one gives 0.
    lighting.LampCount = std::clamp(lampCount, 0, std::min(kMaxLamps, static_cast<int>(lamps.size())));
    std::copy_n(lamps.begin(), lighting.LampCount, lighting.Lamps.begin());
  } else {
    lighting.SceneAmbient = glm::vec3(kDayAmbient);
    lighting.SunColour = glm::vec3(kSunStrength);
    // The first sky sprite is taken for the sun, and its direction is used as it stands, without
    // normalising.
    lighting.SunDirection = skySprites.empty() ? kDefaultSunDirection : skySprites.front().Direction;
  }
  if (buffer && buffer->FogEnable) {
    lighting.FogOn = true;
    lighting.FogStart = buffer->FogStart;
    lighting.FogEnd = buffer->FogEnd;
    lighting.FogColour = glm::vec3(buffer->FogColor);
  }
  return lighting;
}

// Gives linear fog as a slope x and an offset y: distance * x + y is 1 at FogStart and 0 at
// FogEnd. A fog from 100 to 300 has a span of 200 and gives {-0.005, 1.5}, so 100 yields 1 and 300
// yields 0.
glm::vec2 FogLine(const TFrameLighting& lighting) {
  if (!lighting.FogOn) return kNoFogLine;
  constexpr float kWall = 1.0e6f;  // 1/unit: how steeply a fog with no depth closes in
  const float span = lighting.FogEnd - lighting.FogStart;
  // An empty or reversed span would divide by zero or turn the slope round. The steep line used
  // instead crosses zero at FogEnd: one unit nearer gives a million, one unit farther minus a
  // million.
  if (!(span > 0.0f)) return {-kWall, lighting.FogEnd * kWall};
  return {-1.0f / span, lighting.FogEnd / span};
}

TLightingUniforms::TLightingUniforms(const TShaderProgram& program)
    : FEye(program.UniformLocation("uEye")),
      FSceneAmbient(program.UniformLocation("uSceneAmbient")),
      FSunDirection(program.UniformLocation("uSunDirection")),
      FSunColour(program.UniformLocation("uSunColour")),
      FLampCount(program.UniformLocation("uLampCount")),
      FLampPosition(program.UniformLocation("uLampPosition")),
      FLampColour(program.UniformLocation("uLampColour")),
      FLampAmbient(program.UniformLocation("uLampAmbient")),
      FLampSpot(program.UniformLocation("uLampSpot")),
      FLampAttenuation(program.UniformLocation("uLampAttenuation")),
      FFogLine(program.UniformLocation("uFogLine")),
      FFogColour(program.UniformLocation("uFogColour")) {}

void TLightingUniforms::Set(const TFrameLighting& lighting) const {
  glUniform3f(FEye, lighting.Eye.x, lighting.Eye.y, lighting.Eye.z);
  glUniform3f(FSceneAmbient, lighting.SceneAmbient.r, lighting.SceneAmbient.g, lighting.SceneAmbient.b);
  glUniform3f(FSunDirection, lighting.SunDirection.x, lighting.SunDirection.y, lighting.SunDirection.z);
  glUniform3f(FSunColour, lighting.SunColour.r, lighting.SunColour.g, lighting.SunColour.b);
  // Sets one bit for each lamp in use: three lamps give (1 << 3) - 1 = 7, which selects lamps 0, 1
  // and 2.
  SetLamps(lighting, (1u << lighting.LampCount) - 1u);
  SetFogLine(FogLine(lighting));
  glUniform3f(FFogColour, lighting.FogColour.r, lighting.FogColour.g, lighting.FogColour.b);
}

// Packs the lamps chosen by the mask into the first slots, leaving no gaps. With three lamps a
// mask of 5 puts lamp 0 in slot 0 and lamp 2 in slot 1, and the count sent is 2. Bits from
// LampCount up have no effect.
void TLightingUniforms::SetLamps(const TFrameLighting& lighting, const uint32_t mask) const {
  std::array<glm::vec4, kMaxLamps> position{}, colour{}, ambient{}, spot{}, attenuation{};
  int count = 0;
  for (int i = 0; i < lighting.LampCount; ++i) {
    if (!(mask & (1u << i))) continue;
    const TLamp& lamp = lighting.Lamps[static_cast<size_t>(i)];
    const auto slot = static_cast<size_t>(count++);
    position[slot] = glm::vec4(lamp.Position, lamp.Reach);
    colour[slot] = glm::vec4(lamp.Colour, 1.0f);
    ambient[slot] = glm::vec4(lamp.Ambient, 1.0f);
    spot[slot] = glm::vec4(lamp.SpotDirection, lamp.SpotCosCutOff);
    attenuation[slot] = glm::vec4(lamp.Attenuation, 0.0f);
  }
  glUniform1i(FLampCount, count);
  // With no lamp chosen only the zero count is sent; the program keeps the lamp values of an
  // earlier call.
  if (count == 0) return;
  glUniform4fv(FLampPosition, count, &position[0].x);
  glUniform4fv(FLampColour, count, &colour[0].x);
  glUniform4fv(FLampAmbient, count, &ambient[0].x);
  glUniform4fv(FLampSpot, count, &spot[0].x);
  glUniform4fv(FLampAttenuation, count, &attenuation[0].x);
}

// Sends the line alone, so the fog colour from the last Set stays in force.
void TLightingUniforms::SetFogLine(const glm::vec2& line) const { glUniform2f(FFogLine, line.x, line.y); }

}  // namespace velmora
