#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "scene/scene_node.h"

namespace velmora {

// One colour band of the sky: it blends from StartColor at StartAngle to StopColor at
// StopAngle (degrees of elevation above the horizon).
struct TSkyDomeBand {
  float StartAngle = 0.0f;
  float StopAngle = 90.0f;
  glm::vec4 StartColor{1, 1, 1, 1};
  glm::vec4 StopColor{0, 0, 1, 1};
  int Slices = 12;
  int Stacks = 1;
};

// A star on the dome: right ascension and declination in degrees, magnitude for its size.
struct TSkyDomeStar {
  float RA = 0.0f;
  float Dec = 0.0f;
  float Magnitude = 0.0f;
  glm::vec4 Color{1, 1, 1, 1};
};

// The sky: colour bands around the eye, with optional stars. It is drawn around the camera,
// behind everything else.
class TSkyDome : public TSceneNode {
 public:
  TSkyDome() : TSceneNode(TNodeKind::SkyDome) {}
  std::vector<TSkyDomeBand> Bands;
  std::vector<TSkyDomeStar> Stars;
  bool Twinkle = false;  // stars flicker
  // Revision bumped on every change of bands or stars, so a renderer rebuilds its mesh.
  uint32_t Revision = 0;

  // Adds `count` stars at random places of the dome; with `upperHalfOnly`, only above the
  // horizon. Uses the program's shared random generator.
  void AddRandomStars(int count, const glm::vec4& color, bool upperHalfOnly);
  void ClearStars();
  void Changed() { ++Revision; }
};

}  // namespace velmora
