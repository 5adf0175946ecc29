#pragma once
#include <glm/vec2.hpp>
#include <vector>

namespace velmora {

class TGLCarGameWorld;

// The course's lap chain seen from above: the waypoints in chain order, joined by straight
// road, and how sharply the road turns at each. Points are (X, Z) in scene units.
class TRacingLine {
 public:
  // Re-reads the chain when the world's waypoints are not those read last; a course that
  // stays loaded costs a comparison per frame and no allocation.
  void Update(const TGLCarGameWorld& AWorld);

  int Count() const { return static_cast<int>(FPoints.size()); }
  bool Empty() const { return FPoints.empty(); }
  // Wraps around the chain, so the point after the last is the goal line.
  int Wrap(int AIndex) const;
  glm::vec2 Point(int AIndex) const { return FPoints[static_cast<size_t>(Wrap(AIndex))]; }
  // Length of the road from point AIndex to the next one, units.
  double SegmentLength(int AIndex) const { return FLengths[static_cast<size_t>(Wrap(AIndex))]; }
  // How far the road turns at point AIndex, 0 (straight on) to 180 (back) degrees.
  double TurnAngle(int AIndex) const { return FTurns[static_cast<size_t>(Wrap(AIndex))]; }

 private:
  std::vector<glm::vec2> FPoints;
  std::vector<double> FLengths;
  std::vector<double> FTurns;
};

}  // namespace velmora
