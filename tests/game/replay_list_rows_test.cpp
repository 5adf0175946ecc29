// The Watch Replay list's rows and pages.
#include <gtest/gtest.h>

#include "game/replay_list_rows.h"

namespace velmora {
namespace {

TEST(ReplayListRowsTest, RowsSayLengthCarsAndWinnerAndPagesStayInsideTheList) {
  TReplayEntry e;
  e.Date = "2026-12-16 01:55";
  e.Course = "a very long course name";
  e.Seconds = 155.4;
  e.Cars = 4;
  e.Winner = "Nina";
  EXPECT_EQ(ReplayRowCaption(e), "2026-12-16 01:55  a very long co  2:35  4 cars  won by Nina");
  e.Cars = 1;
  e.Winner.clear();
  EXPECT_EQ(ReplayRowCaption(e), "2026-12-16 01:55  a very long co  2:35  1 car  no winner");
  e.Course = "20261216-010000.replay";
  e.Problem = "cut short";
  EXPECT_EQ(ReplayRowCaption(e), "20261216-010000.replay  damaged");

  EXPECT_EQ(ReplayPageStart(0, 25, 12), 0u);
  EXPECT_EQ(ReplayPageStart(24, 25, 12), 13u);  // the last page is full
  EXPECT_EQ(ReplayPageStart(12, 10, 12), 0u);   // fewer than a page since
}

}  // namespace
}  // namespace velmora
