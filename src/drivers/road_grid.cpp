/*
 * Turns a list of road tiles into a drivable lap. The grid marks which tiles of a bounding box are
 * road, and the other steps ask it alone what can be driven on. For each pair of consecutive chain
 * tiles, a search finds a tile route, a smoothing pass thins it to points joined by straight cuts,
 * and the lap builder strings the stretches together. The free functions keep no state between
 * calls, so a grid once built serves them all.
 */
#include "drivers/road_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <queue>

#include <glm/geometric.hpp>

namespace velmora {

namespace {

constexpr double kHalfTile = kRoadTileSpacing / 2;
constexpr double kSmoothStep = 10.0;  // units between the points a straight cut is checked at
constexpr int kStepCost = 10;         // a tile of road
constexpr int kTurnCost = 3;          // a turn: of two ways equally long, the straighter wins

// Row and column change for each heading. The index is the heading itself, which the search
// compares to tell a turn from a step straight on.
constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

std::string ChainName(const std::vector<TRoadCell>& chain, size_t index) {
  const TRoadCell c = chain[index];
  const std::string where = " at " + std::to_string(c.Column) + "," + std::to_string(c.Row);
  return index == 0 ? "the goal line" + where : "waypoint " + std::to_string(index) + where;
}

}  // namespace

// An empty list leaves the box at zero rows and columns, so every tile then counts as off the
// road.
TRoadGrid::TRoadGrid(const std::vector<TRoadCell>& ARoadCells) {
  if (ARoadCells.empty()) return;
  int lastRow = INT_MIN;
  int lastColumn = INT_MIN;
  FFirstRow = INT_MAX;
  FFirstColumn = INT_MAX;
  for (const TRoadCell c : ARoadCells) {
    FFirstRow = std::min(FFirstRow, c.Row);
    FFirstColumn = std::min(FFirstColumn, c.Column);
    lastRow = std::max(lastRow, c.Row);
    lastColumn = std::max(lastColumn, c.Column);
  }
  FRows = lastRow - FFirstRow + 1;
  FColumns = lastColumn - FFirstColumn + 1;
  FRoad.assign(static_cast<size_t>(FRows) * static_cast<size_t>(FColumns), 0);
  for (const TRoadCell c : ARoadCells) {
    FRoad[static_cast<size_t>(c.Row - FFirstRow) * static_cast<size_t>(FColumns) +
          static_cast<size_t>(c.Column - FFirstColumn)] = 1;
  }
}

bool TRoadGrid::IsRoad(TRoadCell ACell) const {
  // Widened to 64 bits because a far-off cell minus the first row could overflow an int.
  const int64_t r = static_cast<int64_t>(ACell.Row) - FFirstRow;
  const int64_t c = static_cast<int64_t>(ACell.Column) - FFirstColumn;
  if (r < 0 || c < 0 || r >= FRows || c >= FColumns) return false;
  return FRoad[static_cast<size_t>(r) * static_cast<size_t>(FColumns) + static_cast<size_t>(c)] != 0;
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

std::optional<std::vector<TRoadCell>> RoadRoute(const TRoadGrid& AGrid, TRoadCell AFrom, TRoadCell ATo) {
  if (!AGrid.IsRoad(AFrom) || !AGrid.IsRoad(ATo)) return std::nullopt;
  if (AFrom == ATo) return std::vector<TRoadCell>{AFrom};
  // A* over (tile, heading): the heading makes a turn cost something.
  struct TNode {
    int Cost;  // so far plus the estimate to go
    int Spent;
    TRoadCell Cell;
    int Heading;
    bool operator>(const TNode& o) const { return Cost > o.Cost; }
  };
  struct TKey {
    int Row, Column, Heading;
    bool operator<(const TKey& o) const {
      return Row != o.Row ? Row < o.Row : Column != o.Column ? Column < o.Column : Heading < o.Heading;
    }
  };
  // Counts tiles as if no turn were needed, so it never exceeds the true cost; the first time the
  // goal leaves the queue, its route is therefore the cheapest.
  const auto estimate = [&](TRoadCell c) {
    return kStepCost * (std::abs(c.Row - ATo.Row) + std::abs(c.Column - ATo.Column));
  };
  std::priority_queue<TNode, std::vector<TNode>, std::greater<>> open;
  std::map<TKey, std::pair<int, TKey>> spent;  // best cost so far and where it came from
  // Starting in all four headings at no cost makes the first step free of a turn charge, whichever
  // way it goes.
  for (int h = 0; h < 4; ++h) {
    const TKey key{AFrom.Row, AFrom.Column, h};
    spent[key] = {0, key};
    open.push({estimate(AFrom), 0, AFrom, h});
  }
  while (!open.empty()) {
    const TNode n = open.top();
    open.pop();
    const TKey key{n.Cell.Row, n.Cell.Column, n.Heading};
    // The queue keeps outdated entries when a cheaper way to the same tile and heading turns up;
    // they are dropped here.
    if (spent[key].first < n.Spent) continue;
    if (n.Cell == ATo) {
      std::vector<TRoadCell> route;
      for (TKey k = key;; k = spent[k].second) {
        if (route.empty() || !(route.back() == TRoadCell{k.Row, k.Column})) route.push_back({k.Row, k.Column});
        if (k.Row == AFrom.Row && k.Column == AFrom.Column) break;
      }
      std::reverse(route.begin(), route.end());
      return route;
    }
    for (int h = 0; h < 4; ++h) {
      const TRoadCell next{n.Cell.Row + kSteps[h][0], n.Cell.Column + kSteps[h][1]};
      if (!AGrid.IsRoad(next)) continue;
      // Three steps straight on and one after a turn cost 4 × 10 + 3 = 43.
      const int cost = n.Spent + kStepCost + (h == n.Heading ? 0 : kTurnCost);
      const TKey nextKey{next.Row, next.Column, h};
      const auto found = spent.find(nextKey);
      if (found != spent.end() && found->second.first <= cost) continue;
      spent[nextKey] = {cost, key};
      open.push({cost + estimate(next), cost, next, h});
    }
  }
  return std::nullopt;
}

// Greedy: from each kept point the cut is stretched tile by tile until one fails, and the last
// good tile becomes the next point. The neighbouring tile is taken unchecked, so the loop always
// advances.
std::vector<glm::vec2> SmoothRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& ARoute, double AClearance) {
  std::vector<glm::vec2> points;
  if (ARoute.empty()) return points;
  // A straight cut from one tile centre to another is fine when every point of it, and the
  // points AClearance to either side, lie on road.
  const auto clear = [&](glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    if (length < 1e-3f) return true;
    // The sideways offset is what keeps narrow corners. Cutting from (0, 0) to (100, 100) with
    // clearance 40, the sample near (53, 53) also tests about (25, 82), which is on tile 0,1;
    // unless that is road too, the corner stays.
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
    while (to + 1 < ARoute.size() && clear(TRoadGrid::Centre(ARoute[from]), TRoadGrid::Centre(ARoute[to + 1]))) ++to;
    points.push_back(TRoadGrid::Centre(ARoute[to]));
    from = to;
  }
  return points;
}

TLapRoute LapRoute(const TRoadGrid& AGrid, const std::vector<TRoadCell>& AChain, double AClearance) {
  TLapRoute lap;
  if (AChain.size() < 2) {
    lap.Problem = "a lap needs a goal line and at least one waypoint after it";
    return lap;
  }
  for (size_t i = 0; i < AChain.size(); ++i) {
    if (!AGrid.IsRoad(AChain[i])) {
      lap.Problem = ChainName(AChain, i) + " is not on the road";
      return lap;
    }
  }
  for (size_t i = 0; i < AChain.size(); ++i) {
    // The last tile wraps round to the goal line, closing the lap.
    const size_t next = (i + 1) % AChain.size();
    const std::optional<std::vector<TRoadCell>> route = RoadRoute(AGrid, AChain[i], AChain[next]);
    if (!route) {
      lap.Problem = "no road leads from " + ChainName(AChain, i) + " to " + ChainName(AChain, next);
      lap.Points.clear();
      lap.WaypointPoint.clear();
      return lap;
    }
    const std::vector<glm::vec2> points = SmoothRoute(AGrid, *route, AClearance);
    // Taken before the stretch is added, so it is the index its first point gets: if the first
    // stretch has 3 points, 2 are stored and the second waypoint is at index 2.
    lap.WaypointPoint.push_back(static_cast<int>(lap.Points.size()));
    // The last point is the next waypoint, which the next stretch starts with.
    lap.Points.insert(lap.Points.end(), points.begin(), points.end() - 1);
  }
  return lap;
}

}  // namespace velmora
