// The racing line: it keeps to the road tiles between waypoints (round a block whose
// waypoints skip a corner, straight across a wide square), and a course it finds no way
// round is refused with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "drivers/racing_line.h"

namespace velmora {
namespace {

// The road tiles of a course grid ('-' and '|'), row by row.
TRoadGrid RoadOf(const std::vector<std::string>& rows) {
  std::vector<TRoadCell> cells;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++c) {
      const char tile = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (tile == '-' || tile == '|') cells.push_back({r, c});
    }
  }
  return TRoadGrid(cells);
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

TEST(RacingLine, ACourseWithoutAWayRoundIsRefusedWithTheReason) {
  struct TCase {
    std::vector<TRoadCell> Chain;
    std::string Problem;
  };
  const std::vector<std::string> broken = {"--- ---"};
  for (const TCase& c : {
           TCase{{{0, 0}, {0, 6}}, "no road leads from the goal line at 0,0 to waypoint 1 at 6,0"},
           TCase{{{0, 0}, {0, 2}, {0, 4}}, "no road leads from waypoint 1 at 2,0 to waypoint 2 at 4,0"},
           TCase{{{0, 0}, {0, 3}}, "waypoint 1 at 3,0 is not on the road"},
           TCase{{{0, 0}}, "a lap needs a goal line and at least one waypoint after it"},
           TCase{{{0, 1}, {0, 1}}, "the lap has no length"},
       }) {
    TRacingLine line;
    line.Build(RoadOf(broken), c.Chain);
    EXPECT_FALSE(line.Usable());
    EXPECT_NE(line.Problem().find(c.Problem), std::string::npos) << line.Problem();
  }
}

}  // namespace
}  // namespace velmora
