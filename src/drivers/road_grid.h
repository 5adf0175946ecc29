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

// Which tiles of a course are road, seen from above. Built once per course; asking whether a
// point lies on the road costs a lookup.
class TRoadGrid {
 public:
  TRoadGrid() = default;
  explicit TRoadGrid(const std::vector<TRoadCell>& ARoadCells);

  bool IsRoad(TRoadCell ACell) const;
  // The point (X, Z) lies on a road tile, and so does every point within AMargin units of it
  // along X and Z.
  bool OnRoad(glm::vec2 APoint, double AMargin = 0) const;
  bool Empty() const { return FRoad.empty(); }

  static TRoadCell CellAt(glm::vec2 APoint);
  static glm::vec2 Centre(TRoadCell ACell);

 private:
  int FFirstRow = 0;
  int FFirstColumn = 0;
  int FRows = 0;
  int FColumns = 0;
  std::vector<uint8_t> FRoad;  // row-major over the bounding box of the road
};

// The shortest way over road tiles from one tile to another, moving between tiles that share
// a side, and of those the one with the fewest turns; both ends included. Nothing when either
// end is not road or no road joins them.
std::optional<std::vector<TRoadCell>> RoadRoute(const TRoadGrid& AGrid, TRoadCell AFrom, TRoadCell ATo);

// The route as points a car can drive straight between: tile centres where the road turns,
// with corners that lie within AClearance units of road on both sides cut short.
std::vector<glm::vec2> SmoothRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& ARoute, double AClearance);

// The way round a lap chain of tiles (the goal line first): the smoothed routes between
// consecutive tiles, one after the other and back to the first. Problem says what stops it,
// in words for a course's author; when it is empty, Points holds the lap and WaypointPoint
// where each chain tile is among them.
struct TLapRoute {
  std::vector<glm::vec2> Points;
  std::vector<int> WaypointPoint;
  std::string Problem;
};
TLapRoute LapRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& AChain, double AClearance);

}  // namespace velmora
