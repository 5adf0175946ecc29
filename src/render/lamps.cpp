#include "render/lamps.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scene/nodes.h"

namespace velmora {

namespace {
constexpr float kLongestCutOff = 90.0f;  // degrees: a wider spot is a point light in GL too
}

TLamp LampOf(const TLightSource& light, const glm::mat4& world) {
  TLamp lamp;
  lamp.Position = glm::vec3(world[3]);
  lamp.Colour = glm::vec3(light.Diffuse);
  lamp.Ambient = glm::vec3(light.Ambient) + glm::vec3(light.Diffuse) * kPointFill;
  lamp.Attenuation = {light.ConstAttenuation, light.LinearAttenuation, light.QuadraticAttenuation};
  if (light.SpotCutOff <= kLongestCutOff) {
    const glm::vec3 direction = glm::mat3(world) * light.SpotDirection;
    const float length = glm::length(direction);
    if (length > 0.0f) {
      lamp.SpotDirection = direction / length;
      lamp.SpotCosCutOff = std::cos(glm::radians(std::max(light.SpotCutOff, 0.0f)));
      lamp.Reach = kSpotReach;
      lamp.Ambient = glm::vec3(light.Ambient) + glm::vec3(light.Diffuse) * kSpotFill;
    }
  }
  return lamp;
}

bool LampReachesSphere(const TLamp& lamp, const glm::vec3& centre, const float radius) {
  const glm::vec3 offset = centre - lamp.Position;
  const float distance = glm::length(offset);
  if (!(distance < lamp.Reach + radius)) return false;
  if (lamp.SpotCosCutOff <= -1.0f || distance <= radius) return true;
  // The sphere spans this angle either side of the line to its centre.
  const float spread = std::asin(std::min(radius / distance, 1.0f));
  const float fromAxis = std::acos(std::clamp(glm::dot(offset / distance, lamp.SpotDirection), -1.0f, 1.0f));
  const float cutOff = std::acos(std::clamp(lamp.SpotCosCutOff, -1.0f, 1.0f));
  return fromAxis - spread < cutOff;
}

namespace {

// Whether a spot's cone can take in any point of `box`, tested against the square pyramid
// around the cone (its sides at the cone's half angle) and the plane behind the lamp: a box
// wholly beyond one of them lies outside the cone, where the shader's light is exactly
// nothing. Each test is the box's nearest point to the plane (its centre less its half extents
// along the plane's normal), which holds for sheared boxes too.
bool ConeTakesIn(const TLamp& lamp, const TOrientedBox& box) {
  const float c = lamp.SpotCosCutOff;
  if (!(c > 0.0f)) return true;  // all round, or a half angle of 90 degrees or more
  const glm::vec3 d = lamp.SpotDirection;
  const glm::vec3 helper = std::abs(d.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::vec3 u = glm::normalize(glm::cross(d, helper));
  const glm::vec3 v = glm::cross(d, u);
  const float spread = std::sqrt(std::max(1.0f - c * c, 0.0f)) / c;  // tangent of the half angle
  constexpr float kMargin = 1.0e-3f;  // scene units: a box touching a side counts as inside
  const glm::vec3 centre = box.Centre - lamp.Position;
  // The box lies wholly on the far side of the plane through the lamp with this normal.
  const auto beyond = [&](const glm::vec3& normal) {
    float nearest = glm::dot(centre, normal);
    for (size_t axis = 0; axis < 3; ++axis) {
      nearest -= box.HalfExtents[axis] * std::abs(glm::dot(box.Axes[axis], normal));
    }
    return nearest > kMargin;
  };
  return !(beyond(-d) || beyond(u - spread * d) || beyond(-u - spread * d) ||
           beyond(v - spread * d) || beyond(-v - spread * d));
}

}  // namespace

bool LampReachesBox(const TLamp& lamp, const TOrientedBox& box) {
  if (!ConeTakesIn(lamp, box)) return false;
  constexpr float kSquare = 1.0e-3f;  // cosine between axes still taken as square
  for (size_t i = 0; i < 3; ++i) {
    if (std::abs(glm::dot(box.Axes[i], box.Axes[(i + 1) % 3])) > kSquare) return true;
  }
  const glm::vec3 offset = lamp.Position - box.Centre;
  // From the lamp to the box's nearest point, scene units². An axis the box has lost (zero)
  // leaves its part out, which only makes the distance shorter.
  float outsideSquared = 0.0f;
  for (size_t i = 0; i < 3; ++i) {
    const float outside = std::max(std::abs(glm::dot(offset, box.Axes[i])) - box.HalfExtents[i], 0.0f);
    outsideSquared += outside * outside;
  }
  return !(outsideSquared >= lamp.Reach * lamp.Reach);
}

int SelectNearestLamps(std::vector<TLamp>& lamps, const glm::vec3& eye, const int count) {
  for (TLamp& lamp : lamps) {
    const glm::vec3 offset = lamp.Position - eye;
    lamp.DistanceSquared = glm::dot(offset, offset);
  }
  const int chosen = std::clamp(count, 0, static_cast<int>(lamps.size()));
  std::partial_sort(lamps.begin(), lamps.begin() + chosen, lamps.end(),
                    [](const TLamp& a, const TLamp& b) { return a.DistanceSquared < b.DistanceSquared; });
  return chosen;
}

}  // namespace velmora
