#include "drivers/road_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <queue>

#include <glm/geometric.hpp>

namespace velmora {

namespace {

constexpr double kHalfTile = kRoadTileSpacing / 2;
constexpr double kSmoothStep = 10.0;  // units between the points a straight cut is checked at
constexpr size_t kMaxCutTiles = 16;   // tiles of route one straight cut may span
constexpr int kRoadCost = 10;         // a tile of road
// A tile of open ground: grip 0.7 of the road's slows both the car and the corners it can
// take, and a driver should leave the road only where the road does not lead.
constexpr int kOpenCost = 25;
constexpr int kTurnCost = 3;          // a turn: of two ways equally long, the straighter wins
constexpr int kRim = 1;               // tiles of open ground round the grid a way may cross
constexpr uint8_t kNoParent = 255;

// Row and column change for each heading. The index is the heading itself, which the search
// compares to tell a turn from a step straight on.
constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

std::string CellName(TRoadCell c) { return std::to_string(c.Column) + "," + std::to_string(c.Row); }

std::string ChainName(const std::vector<TRoadCell>& chain, size_t index) {
  const std::string where = " at " + CellName(chain[index]);
  return index == 0 ? "the goal line" + where : "waypoint " + std::to_string(index) + where;
}

enum class TSearchEnd : uint8_t { Found, NoWay, OutOfSteps, TooBig };

// One search workspace for every leg of a lap: the arrays over (tile, heading) are sized to
// the box once and told apart per leg by a generation stamp, so a leg costs what it searches,
// not the size of the grid.
class TRouteSearch {
 public:
  TRouteSearch(const TRoadGrid& AGrid, TRoadCell AFrom, TRoadCell ATo) : FGrid(AGrid) {
    int64_t firstRow = std::min(AFrom.Row, ATo.Row);
    int64_t firstColumn = std::min(AFrom.Column, ATo.Column);
    int64_t lastRow = std::max(AFrom.Row, ATo.Row);
    int64_t lastColumn = std::max(AFrom.Column, ATo.Column);
    if (AGrid.Rows() > 0) {
      firstRow = std::min<int64_t>(firstRow, AGrid.FirstRow());
      firstColumn = std::min<int64_t>(firstColumn, AGrid.FirstColumn());
      lastRow = std::max<int64_t>(lastRow, static_cast<int64_t>(AGrid.FirstRow()) + AGrid.Rows() - 1);
      lastColumn = std::max<int64_t>(lastColumn, static_cast<int64_t>(AGrid.FirstColumn()) + AGrid.Columns() - 1);
    }
    const int64_t rows = lastRow - firstRow + 1 + 2 * kRim;
    const int64_t columns = lastColumn - firstColumn + 1 + 2 * kRim;
    // Waypoints may lie anywhere an int reaches: the product must not overflow.
    FTiles = rows > kMaxRouteTiles || columns > kMaxRouteTiles ? INT64_MAX : rows * columns;
    if (FTiles > kMaxRouteTiles) return;
    FFirstRow = firstRow - kRim;
    FFirstColumn = firstColumn - kRim;
    FRows = rows;
    FColumns = columns;
    const size_t states = static_cast<size_t>(FTiles) * 4;
    FCost.assign(states, 0);
    FStamp.assign(states, 0);
    FParent.assign(states, kNoParent);
  }

  // The box is sized for the grid and both ends of the first search; later ends must lie in
  // it too.
  bool Fits() const { return FRows > 0; }
  int64_t Tiles() const { return FTiles; }

  // A gate on AGate (when given) is passed through along one axis only: its posts stand on
  // the other, at the tile's sides.
  void SetGate(TRoadCell AGate, bool AAlongX) {
    FGate = AGate;
    FHasGate = true;
    FGateAlongX = AAlongX;
  }

  TSearchEnd Find(TRoadCell AFrom, TRoadCell ATo, int64_t& ASteps, std::vector<TRoadCell>& ARoute) {
    ARoute.clear();
    if (!Fits()) return TSearchEnd::TooBig;
    if (!Inside(AFrom) || !Inside(ATo)) return TSearchEnd::NoWay;
    if (FGrid.GroundAt(AFrom) == TGround::Blocked || FGrid.GroundAt(ATo) == TGround::Blocked) {
      return TSearchEnd::NoWay;
    }
    if (AFrom == ATo) {
      ARoute.push_back(AFrom);
      return TSearchEnd::Found;
    }
    ++FGeneration;
    // A* over (tile, heading): the heading makes a turn cost something.
    struct TNode {
      int64_t Cost;  // so far plus the estimate to go
      int64_t Spent;
      size_t State;
      // Of states equally promising the one furthest on goes first: on open ground or a wide
      // square, where countless ways tie, the search then heads straight for the end.
      bool operator>(const TNode& o) const { return Cost != o.Cost ? Cost > o.Cost : Spent < o.Spent; }
    };
    // Never more than the way left costs: every tile of it at least road, and a turn when
    // both rows and columns are still to go.
    const auto estimate = [&](int64_t row, int64_t column) {
      const int64_t rows = std::abs(row - ATo.Row);
      const int64_t columns = std::abs(column - ATo.Column);
      return kRoadCost * (rows + columns) + (rows != 0 && columns != 0 ? kTurnCost : 0);
    };
    std::priority_queue<TNode, std::vector<TNode>, std::greater<>> open;
    const size_t from = Index(AFrom);
    for (size_t h = 0; h < 4; ++h) {
      Visit(from * 4 + h, 0, kNoParent);
      open.push({estimate(AFrom.Row, AFrom.Column), 0, from * 4 + h});
    }
    while (!open.empty()) {
      const TNode n = open.top();
      open.pop();
      if (FCost[n.State] < n.Spent) continue;
      if (ASteps-- <= 0) return TSearchEnd::OutOfSteps;
      const size_t tile = n.State / 4;
      const int heading = static_cast<int>(n.State % 4);
      const int64_t row = FFirstRow + static_cast<int64_t>(tile) / FColumns;
      const int64_t column = FFirstColumn + static_cast<int64_t>(tile) % FColumns;
      if (row == ATo.Row && column == ATo.Column) {
        Trace(n.State, ARoute);
        return TSearchEnd::Found;
      }
      const bool fromGate = FHasGate && row == FGate.Row && column == FGate.Column;
      for (int h = 0; h < 4; ++h) {
        const bool alongX = kSteps[h][0] != 0;
        if (fromGate && alongX != FGateAlongX) continue;
        const int64_t nextRow = row + kSteps[h][0];
        const int64_t nextColumn = column + kSteps[h][1];
        if (nextRow < FFirstRow || nextColumn < FFirstColumn || nextRow >= FFirstRow + FRows ||
            nextColumn >= FFirstColumn + FColumns) {
          continue;
        }
        const TRoadCell next{static_cast<int>(nextRow), static_cast<int>(nextColumn)};
        if (FHasGate && next == FGate && alongX != FGateAlongX) continue;
        const TGround ground = FGrid.GroundAt(next);
        if (ground == TGround::Blocked) continue;
        const int64_t cost =
            n.Spent + (ground == TGround::Road ? kRoadCost : kOpenCost) + (h == heading ? 0 : kTurnCost);
        const size_t state = Index(next) * 4 + static_cast<size_t>(h);
        if (FStamp[state] == FGeneration && FCost[state] <= cost) continue;
        Visit(state, cost, static_cast<uint8_t>(heading));
        open.push({cost + estimate(nextRow, nextColumn), cost, state});
      }
    }
    return TSearchEnd::NoWay;
  }

 private:
  bool Inside(TRoadCell c) const {
    return c.Row >= FFirstRow && c.Column >= FFirstColumn && c.Row < FFirstRow + FRows &&
           c.Column < FFirstColumn + FColumns;
  }
  size_t Index(TRoadCell c) const {
    return static_cast<size_t>((c.Row - FFirstRow) * FColumns + (c.Column - FFirstColumn));
  }
  void Visit(size_t AState, int64_t ACost, uint8_t AParentHeading) {
    FStamp[AState] = FGeneration;
    FCost[AState] = static_cast<int32_t>(std::min<int64_t>(ACost, INT32_MAX));
    FParent[AState] = AParentHeading;
  }
  void Trace(size_t AState, std::vector<TRoadCell>& ARoute) const {
    // Each state was reached by a step along its own heading, from the tile behind it.
    size_t state = AState;
    for (;;) {
      const size_t tile = state / 4;
      const int heading = static_cast<int>(state % 4);
      const TRoadCell cell{static_cast<int>(FFirstRow + static_cast<int64_t>(tile) / FColumns),
                           static_cast<int>(FFirstColumn + static_cast<int64_t>(tile) % FColumns)};
      ARoute.push_back(cell);
      const uint8_t parent = FParent[state];
      if (parent == kNoParent) break;
      const TRoadCell behind{cell.Row - kSteps[heading][0], cell.Column - kSteps[heading][1]};
      state = Index(behind) * 4 + parent;
    }
    std::reverse(ARoute.begin(), ARoute.end());
  }

  const TRoadGrid& FGrid;
  TRoadCell FGate;
  bool FHasGate = false;
  bool FGateAlongX = false;
  int64_t FFirstRow = 0;
  int64_t FFirstColumn = 0;
  int64_t FRows = 0;
  int64_t FColumns = 0;
  int64_t FTiles = 0;
  uint32_t FGeneration = 0;
  std::vector<int32_t> FCost;
  std::vector<uint32_t> FStamp;
  std::vector<uint8_t> FParent;  // the heading of the state before, or kNoParent at the start
};

}  // namespace

TGround GroundOfTile(char ATile) {
  switch (ATile) {
    case '-':
    case '|': return TGround::Road;
    case '*':
    case 'K':
    case 'F':
    case 'P':
    case 'T': return TGround::Blocked;
    default: return TGround::Open;
  }
}

TRoadGrid::TRoadGrid(const std::vector<TRoadCell>& ARoadCells, const std::vector<TRoadCell>& ABlockedCells) {
  if (ARoadCells.empty() && ABlockedCells.empty()) return;
  int lastRow = INT_MIN;
  int lastColumn = INT_MIN;
  FFirstRow = INT_MAX;
  FFirstColumn = INT_MAX;
  for (const std::vector<TRoadCell>* cells : {&ARoadCells, &ABlockedCells}) {
    for (const TRoadCell c : *cells) {
      FFirstRow = std::min(FFirstRow, c.Row);
      FFirstColumn = std::min(FFirstColumn, c.Column);
      lastRow = std::max(lastRow, c.Row);
      lastColumn = std::max(lastColumn, c.Column);
    }
  }
  FRows = lastRow - FFirstRow + 1;
  FColumns = lastColumn - FFirstColumn + 1;
  FGround.assign(static_cast<size_t>(FRows) * static_cast<size_t>(FColumns), TGround::Open);
  Place(ARoadCells, TGround::Road);
  Place(ABlockedCells, TGround::Blocked);
}

void TRoadGrid::Place(const std::vector<TRoadCell>& ACells, TGround AGround) {
  for (const TRoadCell c : ACells) {
    TGround& ground = FGround[static_cast<size_t>(c.Row - FFirstRow) * static_cast<size_t>(FColumns) +
                              static_cast<size_t>(c.Column - FFirstColumn)];
    if (ground == TGround::Road) --FRoadTiles;
    ground = AGround;
    if (ground == TGround::Road) ++FRoadTiles;
  }
}

TRoadGrid TRoadGrid::FromTiles(const TCourseTiles& ATiles) {
  std::vector<TRoadCell> road;
  std::vector<TRoadCell> blocked;
  const int width = std::max(ATiles.Width, 0);
  for (size_t i = 0; width > 0 && i < ATiles.Tiles.size(); ++i) {
    const TRoadCell cell{static_cast<int>(i / static_cast<size_t>(width)), static_cast<int>(i % static_cast<size_t>(width))};
    if (cell.Row >= ATiles.Height) break;
    switch (GroundOfTile(ATiles.Tiles[i])) {
      case TGround::Road: road.push_back(cell); break;
      case TGround::Blocked: blocked.push_back(cell); break;
      case TGround::Open: break;
    }
  }
  return TRoadGrid(road, blocked);
}

TGround TRoadGrid::GroundAt(TRoadCell ACell) const {
  const int64_t r = static_cast<int64_t>(ACell.Row) - FFirstRow;
  const int64_t c = static_cast<int64_t>(ACell.Column) - FFirstColumn;
  if (r < 0 || c < 0 || r >= FRows || c >= FColumns) return TGround::Open;
  return FGround[static_cast<size_t>(r) * static_cast<size_t>(FColumns) + static_cast<size_t>(c)];
}

TRoadCell TRoadGrid::CellAt(glm::vec2 APoint) {
  const auto index = [](float v) {
    // Tiles are centred on multiples of 100, hence the half: 149 gives floor(1.99) = 1, 150 gives
    // 2 and -50 still gives 0. The clamp keeps the cast to int defined for huge coordinates.
    const double i = std::floor(static_cast<double>(v) / kRoadTileSpacing + 0.5);
    return static_cast<int>(std::clamp(i, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
  };
  return {index(APoint.x), index(APoint.y)};
}

glm::vec2 TRoadGrid::Centre(TRoadCell ACell) {
  return {static_cast<float>(ACell.Row * kRoadTileSpacing), static_cast<float>(ACell.Column * kRoadTileSpacing)};
}

bool TRoadGrid::OnRoad(glm::vec2 APoint, double AMargin) const {
  if (!std::isfinite(APoint.x) || !std::isfinite(APoint.y)) return false;
  // At half a tile or less the corners are at most one tile apart, so testing the four of them
  // misses no tile in between.
  const float m = static_cast<float>(std::min(AMargin, kHalfTile));
  for (const glm::vec2 corner : {glm::vec2(-m, -m), glm::vec2(-m, m), glm::vec2(m, -m), glm::vec2(m, m)}) {
    if (!IsRoad(CellAt(APoint + corner))) return false;
  }
  return true;
}

std::optional<std::vector<TRoadCell>> RoadRoute(const TRoadGrid& AGrid, TRoadCell AFrom, TRoadCell ATo,
                                                int64_t* AStepBudget) {
  TRouteSearch search(AGrid, AFrom, ATo);
  int64_t steps = AStepBudget ? *AStepBudget : search.Tiles() * 4;
  std::vector<TRoadCell> route;
  const TSearchEnd end = search.Find(AFrom, ATo, steps, route);
  if (AStepBudget) *AStepBudget = std::max<int64_t>(steps, 0);
  if (end != TSearchEnd::Found) return std::nullopt;
  return route;
}

std::vector<glm::vec2> SmoothRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& ARoute, double AClearance) {
  std::vector<glm::vec2> points;
  if (ARoute.empty()) return points;
  // A straight cut from one tile centre to another is fine when every point of it, and the
  // points AClearance to either side, lie on road.
  const auto clear = [&](glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    if (length < 1e-3f) return true;
    const glm::vec2 across = glm::vec2(-d.y, d.x) / length * static_cast<float>(AClearance);
    const int samples = static_cast<int>(std::ceil(length / kSmoothStep));
    for (int i = 0; i <= samples; ++i) {
      const glm::vec2 p = a + d * (static_cast<float>(i) / static_cast<float>(samples));
      if (!AGrid.OnRoad(p) || !AGrid.OnRoad(p + across) || !AGrid.OnRoad(p - across)) return false;
    }
    return true;
  };
  size_t from = 0;
  points.push_back(TRoadGrid::Centre(ARoute[0]));
  while (from + 1 < ARoute.size()) {
    size_t to = from + 1;
    // A cut is looked for over the next few tiles only: checking every longer chord again
    // costs the square of a long straight's length, and a straight stays straight anyway.
    while (to + 1 < ARoute.size() && to + 1 - from <= kMaxCutTiles &&
           clear(TRoadGrid::Centre(ARoute[from]), TRoadGrid::Centre(ARoute[to + 1]))) {
      ++to;
    }
    points.push_back(TRoadGrid::Centre(ARoute[to]));
    from = to;
  }
  return points;
}

TLapRoute LapRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& AChain, double AClearance,
                   bool AGoalPassedAlongX) {
  TLapRoute lap;
  if (AChain.size() < 2) {
    lap.Problem = "a lap needs a goal line and at least one waypoint after it";
    return lap;
  }
  // One box for the whole lap: the grid, and the chain's tiles when a waypoint lies off it.
  TRoadCell low = AChain[0];
  TRoadCell high = AChain[0];
  for (const TRoadCell c : AChain) {
    low = {std::min(low.Row, c.Row), std::min(low.Column, c.Column)};
    high = {std::max(high.Row, c.Row), std::max(high.Column, c.Column)};
  }
  TRouteSearch search(AGrid, low, high);
  search.SetGate(AChain[0], AGoalPassedAlongX);
  if (!search.Fits()) {
    lap.Problem = "the course spans more tiles than computer drivers find their way across (at most " +
                  std::to_string(kMaxRouteTiles) + ")";
    return lap;
  }
  for (size_t i = 0; i < AChain.size(); ++i) {
    switch (AGrid.GroundAt(AChain[i])) {
      case TGround::Blocked:
        lap.Problem = ChainName(AChain, i) + " stands on a building or other obstacle: no car can reach it";
        return lap;
      case TGround::Open:
        lap.Warnings.push_back(ChainName(AChain, i) + " is beside the road: cars leave the road to pass it");
        break;
      case TGround::Road: break;
    }
  }
  int64_t steps = search.Tiles() * kRouteStepsPerTile;
  std::vector<TRoadCell> route;
  for (size_t i = 0; i < AChain.size(); ++i) {
    const size_t next = (i + 1) % AChain.size();
    const TSearchEnd end = search.Find(AChain[i], AChain[next], steps, route);
    if (end != TSearchEnd::Found) {
      lap.Problem = end == TSearchEnd::OutOfSteps
                        ? "finding the way round " + std::to_string(AChain.size()) + " waypoints over " +
                              std::to_string(search.Tiles()) + " tiles takes too long; fewer waypoints, or nearer " +
                              "each other, would do"
                        : "no car can get from " + ChainName(AChain, i) + " to " + ChainName(AChain, next) +
                              ": obstacles close the way";
      lap.Points.clear();
      lap.WaypointPoint.clear();
      lap.Warnings.clear();
      return lap;
    }
    // The ends are the waypoints, already warned of when beside the road.
    if (route.size() > 2 && std::any_of(route.begin() + 1, route.end() - 1, [&](TRoadCell c) { return !AGrid.IsRoad(c); })) {
      lap.Warnings.push_back("no road leads from " + ChainName(AChain, i) + " to " + ChainName(AChain, next) +
                             ": cars cross open ground");
    }
    const std::vector<glm::vec2> points = SmoothRoute(AGrid, route, AClearance);
    lap.WaypointPoint.push_back(static_cast<int>(lap.Points.size()));
    // The last point is the next waypoint, which the next stretch starts with.
    lap.Points.insert(lap.Points.end(), points.begin(), points.end() - 1);
  }
  return lap;
}

bool GoalPassedAlongX(const TCourseTiles& ATiles) {
  if (ATiles.Chain.empty() || ATiles.Width <= 0) return false;
  const TRoadCell goal = ATiles.Chain[0];
  if (goal.Row < 0 || goal.Column < 0 || goal.Row >= ATiles.Height || goal.Column >= ATiles.Width) return false;
  const size_t at = static_cast<size_t>(goal.Row) * static_cast<size_t>(ATiles.Width) + static_cast<size_t>(goal.Column);
  return at < ATiles.Tiles.size() && ATiles.Tiles[at] == '|';
}

TRouteVerdict CheckCourseRoute(const TCourseTiles& ATiles) {
  const TLapRoute lap = LapRoute(TRoadGrid::FromTiles(ATiles), ATiles.Chain, kRacingLineClearance, GoalPassedAlongX(ATiles));
  TRouteVerdict verdict;
  verdict.Refusal = lap.Problem;
  if (verdict.Refusal.empty() && lap.Points.size() < 2) {
    verdict.Refusal = "the lap has no length: every waypoint lies on one tile";
  }
  verdict.Warnings = lap.Warnings;
  return verdict;
}

}  // namespace velmora
