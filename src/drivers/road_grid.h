#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace velmora {

// A tile of the course grid: row r, column c stands at X = r × 100, Z = c × 100.
struct TRoadCell {
  int Row = 0;
  int Column = 0;
  bool operator==(const TRoadCell&) const = default;
};

constexpr double kRoadTileSpacing = 100.0;  // units between the centres of neighbouring tiles
// Units of road the racing line keeps on both sides of a corner it cuts short: a one-tile road
// keeps its corners, a wide square lets the line run across.
constexpr double kRacingLineClearance = 40.0;

// What a car meets on a tile: road, open ground (snow: it drives, with less grip), or
// something it cannot pass (a building, a tree, a fuel station, the start lights).
enum class TGround : uint8_t { Open, Road, Blocked };

// A course's tiles as its text gives them: Height rows of Width characters, row-major (rows
// shorter in the file padded with spaces), and its lap chain of tiles, the goal line first.
// Plain values, so any reader of a course can fill it.
struct TCourseTiles {
  int Width = 0;
  int Height = 0;
  std::string Tiles;
  std::vector<TRoadCell> Chain;
};

// What a tile's character puts on it.
TGround GroundOfTile(char ATile);

// Which tiles of a course are road and which cannot be passed, seen from above; everything
// else, the land round the grid too, is open ground. Built once per course; asking about a
// point costs a lookup.
class TRoadGrid {
 public:
  TRoadGrid() = default;
  explicit TRoadGrid(const std::vector<TRoadCell>& ARoadCells, const std::vector<TRoadCell>& ABlockedCells = {});
  static TRoadGrid FromTiles(const TCourseTiles& ATiles);

  TGround GroundAt(TRoadCell ACell) const;
  bool IsRoad(TRoadCell ACell) const { return GroundAt(ACell) == TGround::Road; }
  // The point (X, Z) lies on a road tile, and so does every point within AMargin units of it
  // along X and Z.
  bool OnRoad(glm::vec2 APoint, double AMargin = 0) const;
  bool Empty() const { return FRoadTiles == 0; }

  // The tiles that hold anything, as a box: FirstRow..FirstRow + Rows - 1 and so on.
  int FirstRow() const { return FFirstRow; }
  int FirstColumn() const { return FFirstColumn; }
  int Rows() const { return FRows; }
  int Columns() const { return FColumns; }

  static TRoadCell CellAt(glm::vec2 APoint);
  static glm::vec2 Centre(TRoadCell ACell);

 private:
  void Place(const std::vector<TRoadCell>& ACells, TGround AGround);

  int FFirstRow = 0;
  int FFirstColumn = 0;
  int FRows = 0;
  int FColumns = 0;
  int64_t FRoadTiles = 0;
  std::vector<TGround> FGround;  // row-major over the box
};

// Bounds on working out a way round, so a course too big for it is refused at once rather
// than holding up the start of a race.
constexpr int64_t kMaxRouteTiles = 1'000'000;  // tiles of the searched box (the grid and a rim)
// Search steps over the whole lap per tile of that box: legs of a sane course take a few
// each; a lap whose every leg searches the whole grid runs out.
constexpr int64_t kRouteStepsPerTile = 16;

// The cheapest way from one tile to another, moving between tiles that share a side: road
// cheapest, open ground dearer for its grip, blocked tiles never; of ways equally dear the one
// with the fewest turns; both ends included. Nothing when no way leads there within the box
// of the grid and a one-tile rim, or when the search would take more than AStepBudget steps
// (it is lowered by the steps taken).
std::optional<std::vector<TRoadCell>> RoadRoute(const TRoadGrid& AGrid, TRoadCell AFrom, TRoadCell ATo,
                                                int64_t* AStepBudget = nullptr);

// The route as points a car can drive straight between: tile centres where the route turns or
// leaves the road, with corners that lie within AClearance units of road on both sides cut
// short.
std::vector<glm::vec2> SmoothRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& ARoute, double AClearance);

// The way round a lap chain of tiles (the goal line first): the smoothed routes between
// consecutive tiles, one after the other and back to the first. Problem says why no car could
// get round, in words for a course's author; when it is empty, Points holds the lap and
// WaypointPoint where each chain tile is among them. Warnings name what a car can drive but
// a course's author should know: a waypoint beside the road, a leg over open ground.
struct TLapRoute {
  std::vector<glm::vec2> Points;
  std::vector<int> WaypointPoint;
  std::string Problem;
  std::vector<std::string> Warnings;
};
// The goal line's gate lets cars through along Z, or along X where it stands on a road along
// X (AGoalPassedAlongX); its posts stand on the other axis, so the lap enters and leaves the
// goal line's tile along the gate's way.
TLapRoute LapRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& AChain, double AClearance,
                   bool AGoalPassedAlongX = false);

// The goal line of these tiles stands on a road along X ('|'), where its gate is turned.
bool GoalPassedAlongX(const TCourseTiles& ATiles);

// The verdict on a course for computer drivers, from its tiles alone: Refusal empty when they
// can race it, and the warnings either way.
struct TRouteVerdict {
  std::string Refusal;
  std::vector<std::string> Warnings;
};
TRouteVerdict CheckCourseRoute(const TCourseTiles& ATiles);

}  // namespace velmora
