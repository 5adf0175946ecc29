// What the race display says: the race order, the HUD line, the start hint and the finish
// panel's rows, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/number_format.h"
#include "game/race_display.h"
#include "game/race_order.h"
#include "net/network_module.h"

namespace velmora {
namespace {

class RaceDisplayTest : public ::testing::Test {
 protected:
  RaceDisplayTest() { SetDecimalSeparatorForTesting('.'); }
  ~RaceDisplayTest() override { SetDecimalSeparatorForTesting('\0'); }
};

TRacerProgress Racer(const std::string& name, std::vector<double> laps, bool onLap = true, int passed = 1,
                     double distance = 100) {
  TRacerProgress racer;
  racer.Name = name;
  racer.LapTimes = std::move(laps);
  racer.OnLap = onLap;
  racer.WaypointsPassed = passed;
  racer.DistanceToNext = distance;
  return racer;
}

std::vector<std::string> Names(const std::vector<TRacerProgress>& racers) {
  std::vector<std::string> names;
  for (const TRacerProgress& r : racers) names.push_back(r.Name);
  return names;
}

TEST_F(RaceDisplayTest, TheOrderPutsFinishersByTotalThenTheRestByHowFarTheyGot) {
  // Two laps to go. A finisher with a quicker total beats one that finished first on the list;
  // a peer's finisher whose earlier laps this machine never heard of (0) comes after the known.
  const std::vector<TRacerProgress> field = {
      Racer("behind the grid", {}, false, 0, 10),
      Racer("slow finisher", {50000, 50000}),
      Racer("one lap, near", {40000}, true, 3, 5),
      Racer("fast finisher", {30000, 31000}),
      Racer("one lap, far", {40000}, true, 3, 80),
      Racer("peer finisher", {0, 20000}),
      Racer("one lap, back at the line", {40000}, true, 4, 200),
      Racer("on the first lap", {}, true, 2, 10),
  };
  EXPECT_EQ(Names(InRaceOrder(field, 2)),
            (std::vector<std::string>{"fast finisher", "slow finisher", "peer finisher", "one lap, back at the line",
                                      "one lap, near", "one lap, far", "on the first lap", "behind the grid"}));
}

// A lap's clock starts at the line: a player who left the grid late has the shorter total but
// came home after the winner, and the winner stays first.
TEST_F(RaceDisplayTest, FinishersSeenHomeStandInTheOrderTheyArrived) {
  const auto home = [](TRacerProgress racer, int place) {
    racer.HomePlace = place;
    return racer;
  };
  const std::vector<TRacerProgress> field = {
      home(Racer("late starter", {25000}), 1),
      Racer("finished before we watched", {20000}),
      Racer("still out", {}, true, 2, 10),
      home(Racer("winner", {40000}), 0),
      home(Racer("third home", {45000}), 2),
  };
  EXPECT_EQ(Names(InRaceOrder(field, 1)), (std::vector<std::string>{"winner", "late starter", "third home",
                                                                     "finished before we watched", "still out"}));
}

TEST_F(RaceDisplayTest, OrdinalsAndTimesReadAsAPlayerReadsThem) {
  const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                  {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                  {22, "22nd"}, {101, "101st"}, {111, "111th"}};
  for (const auto& [position, text] : ordinals) EXPECT_EQ(OrdinalText(position), text);

  const std::pair<double, const char*> times[] = {
      {0, "0:00.000"}, {62345, "1:02.345"}, {59999.6, "1:00.000"}, {600000, "10:00.000"}, {-1, "\x97"}};
  for (const auto& [ms, text] : times) EXPECT_EQ(FormatRaceTime(ms), text) << ms;
  SetDecimalSeparatorForTesting(',');
  EXPECT_EQ(FormatRaceTime(62345), "1:02,345");
}

TEST_F(RaceDisplayTest, TheHudLineShowsLapPositionLapTimeAndSpeed) {
  TRaceHudInput input;
  input.LapsDone = 1;
  input.NumOfLaps = 3;
  input.Position = 3;
  input.CarCount = 6;
  input.LapTimeMs = 41250;
  input.Speed = 500;
  EXPECT_EQ(RaceHudText(input), "Lap 2/3   3rd of 6   0:41.250   180 km/h");

  // Before the start line there is no lap time; reversing shows the speed without its sign;
  // after the last lap the display stays on it.
  input.LapsDone = 0;
  input.LapTimeMs = -1;
  input.Speed = -100;
  EXPECT_EQ(RaceHudText(input), "Lap 1/3   3rd of 6   \x97   36 km/h");
  input.LapsDone = 3;
  EXPECT_TRUE(RaceHudText(input).starts_with("Lap 3/3 "));
}

TEST_F(RaceDisplayTest, TheStartHintShowsUntilTheFirstStartOfEachGame) {
  TStartHint hint;
  EXPECT_EQ(hint.Text(kGameModeNone, false, false), "");
  // A local game: nothing while the car is chosen, then the hint until F9 counts down.
  EXPECT_EQ(hint.Text(kGameModeLocal, true, true), "");
  EXPECT_EQ(hint.Text(kGameModeLocal, true, false), "F9: start the race");
  hint.RaceStateChanged(RS_CountDown, kGameModeLocal);
  EXPECT_EQ(hint.Text(kGameModeLocal, true, false), "");
  hint.RaceStateChanged(RS_Finished, kGameModeLocal);
  EXPECT_EQ(hint.Text(kGameModeLocal, true, false), "");

  // The next game needs its own start; a guest waits for the host's, even while choosing a car.
  EXPECT_EQ(hint.Text(kGameModeNone, false, false), "");
  EXPECT_EQ(hint.Text(kGameModeJoined, false, true), "Waiting for the host to start");
  hint.RaceStateChanged(RS_Idle, kGameModeJoined);
  EXPECT_EQ(hint.Text(kGameModeJoined, false, false), "Waiting for the host to start");
  hint.RaceStateChanged(RS_Running, kGameModeJoined);
  EXPECT_EQ(hint.Text(kGameModeJoined, false, false), "");

  // A state the world raised with no game going (its first, at start-up) starts nothing.
  TStartHint fresh;
  fresh.RaceStateChanged(RS_Running, kGameModeNone);
  EXPECT_EQ(fresh.Text(kGameModeHosted, true, false), "F9: start the race");
}

TEST_F(RaceDisplayTest, FinishRowsGiveADashWhereThereIsNoTime) {
  const std::vector<TRacerProgress> order = {Racer("Computer 2", {30000, 31500}), Racer("Ann", {0, 29000}),
                                             Racer("Player", {45000}), Racer("Computer 1", {}, false, 0)};
  const std::vector<TFinishRow> rows = FinishRows(order, 2);
  ASSERT_EQ(rows.size(), 4u);
  const auto row = [](const TFinishRow& r) {
    return std::vector<std::string>{r.Position, r.Name, r.Laps, r.Total, r.Best};
  };
  EXPECT_EQ(row(rows[0]), (std::vector<std::string>{"1st", "Computer 2", "2/2", "1:01.500", "0:30.000"}));
  EXPECT_EQ(row(rows[1]), (std::vector<std::string>{"2nd", "Ann", "2/2", "\x97", "0:29.000"}));
  EXPECT_EQ(row(rows[2]), (std::vector<std::string>{"3rd", "Player", "1/2", "\x97", "0:45.000"}));
  EXPECT_EQ(row(rows[3]), (std::vector<std::string>{"4th", "Computer 1", "0/2", "\x97", "\x97"}));
  EXPECT_EQ(PlayersLineText({"Ann", "Bob", "Computer 1"}), "Players: Ann, Bob, Computer 1");
}

}  // namespace
}  // namespace velmora
