// The racing line: it keeps to the road tiles between waypoints (round a block whose
// waypoints skip a corner, straight across a wide square), and a course it finds no way
// round is refused with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "drivers/racing_line.h"

namespace velmora {
namespace {

// The ground of a course grid, row by row, as a course's text gives it.
TRoadGrid RoadOf(const std::vector<std::string>& rows) {
  TCourseTiles tiles;
  tiles.Height = static_cast<int>(rows.size());
  for (const std::string& row : rows) tiles.Width = std::max(tiles.Width, static_cast<int>(row.size()));
  for (const std::string& row : rows) tiles.Tiles += row + std::string(static_cast<size_t>(tiles.Width) - row.size(), ' ');
  return TRoadGrid::FromTiles(tiles);
}

// Every point of the line, checked every few units, lies on road.
void ExpectOnRoad(const TRacingLine& line) {
  for (double d = 0; d < line.LapLength(); d += 5) {
    const glm::vec2 p = line.PointAt(d);
    EXPECT_TRUE(line.Road().OnRoad(p)) << "at " << d << " units: X " << p.x << " Z " << p.y;
  }
}

const std::vector<std::string> kBlock = {
    "",
    " ------------",
    " |**********|",
    " |**********|",
    " |**********|",
    " ------------",
};

TEST(RacingLine, GoesRoundTheBlockWhereTheWaypointsSkipACorner) {
  TRacingLine line;
  // Goal line on the top straight, then the top-right corner, then the bottom straight: the
  // chord from the corner to there crosses the block.
  line.Build(RoadOf(kBlock), {{1, 6}, {1, 12}, {5, 4}, {1, 1}});
  ASSERT_TRUE(line.Usable()) << line.Problem();
  ExpectOnRoad(line);
  // Round the skipped corner (row 5, column 12) and the bottom-left one.
  bool skippedCorner = false;
  for (int i = 0; i < line.Count(); ++i) skippedCorner = skippedCorner || line.Point(i) == glm::vec2(500, 1200);
  EXPECT_TRUE(skippedCorner);
  EXPECT_FLOAT_EQ(static_cast<float>(line.LapLength()), 2 * (1100 + 400));
  // Each waypoint lies on the line, in chain order round the lap.
  EXPECT_EQ(line.Point(line.WaypointPoint(2)), glm::vec2(500, 400));
  double last = -1;
  for (int w = 0; w < line.WaypointCount(); ++w) {
    const double d = line.PointDistance(line.WaypointPoint(w));
    EXPECT_GT(d, last);
    last = d;
  }
  // A car on the bottom straight heading for the top-left corner stands on that stretch.
  const TLineSpot spot = line.Locate({520, 300}, 3);
  EXPECT_NEAR(spot.Offset, 20, 1e-3);  // the line runs toward -Z here: +X is its right
  EXPECT_NEAR(line.Ahead(spot.Distance, line.PointDistance(line.WaypointPoint(3))), 200 + 400, 1e-3);
}

TEST(RacingLine, RunsStraightAcrossAWideSquare) {
  TRacingLine line;
  line.Build(RoadOf({"-----", "-----", "-----", "-----", "-----"}), {{0, 0}, {4, 4}});
  ASSERT_TRUE(line.Usable()) << line.Problem();
  EXPECT_EQ(line.Count(), 2);
  EXPECT_NEAR(line.LapLength(), 2 * 400 * std::sqrt(2.0), 1e-3);
}

TEST(RacingLine, RefusesACourseOnlyWhereNoCarCanGetThrough) {
  struct TCase {
    std::vector<std::string> Rows;
    std::vector<TRoadCell> Chain;
    std::string Problem;
  };
  const std::vector<std::string> walledIn = {"*******", "*--*--*", "*******"};
  for (const TCase& c : {
           TCase{walledIn, {{1, 1}, {1, 4}}, "no car can get from the goal line at 1,1 to waypoint 1 at 4,1: obstacles close the way"},
           TCase{walledIn, {{1, 1}, {1, 2}, {1, 5}}, "no car can get from waypoint 1 at 2,1 to waypoint 2 at 5,1"},
           TCase{walledIn, {{1, 1}, {0, 2}}, "waypoint 1 at 2,0 stands on a building or other obstacle"},
           TCase{{"---"}, {{0, 0}}, "a lap needs a goal line and at least one waypoint after it"},
           TCase{{"---"}, {{0, 1}, {0, 1}}, "the lap has no length"},
           TCase{{"---"}, {{0, 0}, {0, 2000000000}}, "more tiles than computer drivers find their way across"},
       }) {
    TRacingLine line;
    line.Build(RoadOf(c.Rows), c.Chain);
    EXPECT_FALSE(line.Usable());
    EXPECT_NE(line.Problem().find(c.Problem), std::string::npos) << line.Problem();
  }
}

TEST(RacingLine, CrossesOpenGroundWhereNoRoadLeadsAndSaysSo) {
  // A gap in the road, a waypoint a row off it (as a grid that starts with a skipped blank
  // line leaves them all), and a building the way must go round.
  TRacingLine line;
  line.Build(RoadOf({"--- --*---", "          "}), {{0, 0}, {0, 9}, {1, 4}});
  ASSERT_TRUE(line.Usable()) << line.Problem();
  const std::vector<std::string>& warnings = line.Warnings();
  const auto warned = [&](const std::string& text) {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(warned("waypoint 2 at 4,1 is beside the road: cars leave the road to pass it"));
  EXPECT_TRUE(warned("no road leads from the goal line at 0,0 to waypoint 1 at 9,0: cars cross open ground"));
  // Round the building at 6,0, never through it.
  for (double d = 0; d < line.LapLength(); d += 5) {
    const TRoadCell cell = TRoadGrid::CellAt(line.PointAt(d));
    EXPECT_NE(line.Road().GroundAt(cell), TGround::Blocked) << "at " << d << " units";
  }
}

// The goal line's posts stand on one axis of its tile, so the lap passes through the gate
// along the other: along Z, or along X where the gate is turned for a road along X.
TEST(RacingLine, PassesTheGoalGateAlongItsWay) {
  for (const bool alongX : {false, true}) {
    SCOPED_TRACE(alongX ? "gate passed along X" : "gate passed along Z");
    TRacingLine line;
    // The goal line a tile off the road: the way to it and on is the line's to choose.
    line.Build(RoadOf({"-------", "       ", "       "}), {{1, 3}, {0, 6}, {0, 0}}, alongX);
    ASSERT_TRUE(line.Usable()) << line.Problem();
    const glm::vec2 goal = line.Point(line.WaypointPoint(0));
    for (const int k : {line.WaypointPoint(0) - 1, line.WaypointPoint(0) + 1}) {
      const glm::vec2 d = line.Point(k) - goal;
      EXPECT_NEAR(alongX ? d.y : d.x, 0, 1e-3) << "towards X " << line.Point(k).x << " Z " << line.Point(k).y;
    }
  }
}

TEST(RacingLine, ManyWaypointsOnALargeGridBuildWithinTheBound) {
  // A ring road round a 300 x 300 grid with a waypoint every few tiles: each leg searches a
  // few tiles, whatever the grid's size.
  constexpr int kSide = 300;
  std::vector<TRoadCell> road;
  std::vector<TRoadCell> ring;
  for (int i = 0; i < kSide - 1; ++i) ring.push_back({0, i});
  for (int i = 0; i < kSide - 1; ++i) ring.push_back({i, kSide - 1});
  for (int i = kSide - 1; i > 0; --i) ring.push_back({kSide - 1, i});
  for (int i = kSide - 1; i > 0; --i) ring.push_back({i, 0});
  // The goal line on the top straight, where its gate lets the road through.
  std::rotate(ring.begin(), ring.begin() + kSide / 2, ring.end());
  std::vector<TRoadCell> chain;
  for (size_t i = 0; i < ring.size(); i += ring.size() / 1000 + 1) chain.push_back(ring[i]);
  TRacingLine line;
  line.Build(TRoadGrid(ring), chain);
  ASSERT_TRUE(line.Usable()) << line.Problem();
  EXPECT_TRUE(line.Warnings().empty());
  EXPECT_NEAR(line.LapLength(), 4 * (kSide - 1) * kRoadTileSpacing, 1);

  // The same grid all open, its waypoints swinging from corner to corner: every leg searches
  // the whole of it, and the course is refused with the reason rather than searched for long.
  std::vector<TRoadCell> swing;
  for (int i = 0; i < 200; ++i) swing.push_back(i % 2 == 0 ? TRoadCell{0, 0} : TRoadCell{kSide - 1, kSide - 1});
  swing[1] = {kSide - 1, 0};
  TRacingLine open;
  open.Build(TRoadGrid({{0, 0}, {kSide - 1, kSide - 1}}), swing);
  EXPECT_NE(open.Problem().find("takes too long"), std::string::npos) << open.Problem();
}

}  // namespace
}  // namespace velmora
