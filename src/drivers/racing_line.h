#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "drivers/road_grid.h"

namespace velmora {

class TGLCarGameWorld;

// Where a car stands against the racing line: the stretch it is on, how far round the lap
// that is, and how far to the side.
struct TLineSpot {
  int Segment = 0;           // the line runs from point Segment to the next one here
  double Distance = 0;       // units round the lap from the goal line
  double Offset = 0;         // units right of the line (negative: left)
  glm::vec2 Direction{1, 0};  // the line's way here, a unit vector
};

// The way the computer drivers take round a course, seen from above: from each waypoint to the
// next over road where road leads there and over open ground where it does not (a cheapest
// way on the tile grid, its corners cut where the road is wide enough), built once per course.
// Points are (X, Z) in scene units.
class TRacingLine {
 public:
  // Builds the line anew when the world holds another course than the one read last; a
  // course that stays loaded costs a comparison per frame and no allocation.
  void Update(const TGLCarGameWorld& AWorld);
  // Builds the line from a road grid and a lap chain of tiles (the goal line first, its gate
  // passed along X or along Z).
  void Build(const TRoadGrid& ARoad, const std::vector<TRoadCell>& AChain, bool AGoalPassedAlongX = false);

  // Why computer drivers cannot race this course (obstacles close the way between two
  // waypoints, a waypoint on a building, a grid too big to search); empty when they can.
  const std::string& Problem() const { return FProblem; }
  // What computer drivers can race but a course's author should know (a waypoint beside the
  // road, a leg over open ground).
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  bool Usable() const { return FProblem.empty() && Count() >= 2; }

  int Count() const { return static_cast<int>(FPoints.size()); }
  int Wrap(int AIndex) const;
  glm::vec2 Point(int AIndex) const { return FPoints[static_cast<size_t>(Wrap(AIndex))]; }
  // Units round the lap from the goal line to point AIndex.
  double PointDistance(int AIndex) const { return FDistances[static_cast<size_t>(Wrap(AIndex))]; }
  // How far the line turns at point AIndex, 0 (straight on) to 180 (back) degrees.
  double TurnAngle(int AIndex) const { return FTurns[static_cast<size_t>(Wrap(AIndex))]; }
  double LapLength() const { return FLapLength; }
  int WaypointCount() const { return static_cast<int>(FWaypointPoints.size()); }
  // The point where waypoint AWaypoint of the lap chain lies.
  int WaypointPoint(int AWaypoint) const;

  // Units round the lap from ADistance forward to AAhead, both wrapped to the lap.
  double Ahead(double AFrom, double ATo) const;
  // The point ADistance units round the lap, and the line's way there.
  glm::vec2 PointAt(double ADistance, glm::vec2* ADirection = nullptr) const;
  // Where APosition stands against the stretch of line that leads to waypoint AWaypoint.
  TLineSpot Locate(glm::vec2 APosition, int AWaypoint) const;

  const TRoadGrid& Road() const { return FRoad; }

 private:
  void Clear();

  // What the line was built from, to notice a new course.
  std::vector<glm::vec2> FChain;
  int FSceneryCount = -1;

  TRoadGrid FRoad;
  std::vector<glm::vec2> FPoints;
  std::vector<double> FDistances;
  std::vector<double> FTurns;
  std::vector<int> FWaypointPoints;
  double FLapLength = 0;
  std::string FProblem;
  std::vector<std::string> FWarnings;
};

}  // namespace velmora
