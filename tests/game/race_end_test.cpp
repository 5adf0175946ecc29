// When a finished race starts again by itself, what the next start takes off the screen, and
// the coast aid: the decisions on their own, without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/coast_aid.h"
#include "game/race_end.h"
#include "game/race_lines.h"

namespace velmora {
namespace {

TEST(RaceEndTest, TheRestartWaitsForTheFieldWithinItsBounds) {
  struct Case {
    TRaceEndRule rule;
    std::optional<uint32_t> lastHomeMs;  // after the winner
    uint32_t delayMs;
  };
  for (const Case& c : {
           Case{TRaceEndRule::AfterWinner, std::nullopt, 10000},   // the old rule ignores the field
           Case{TRaceEndRule::AfterWinner, 30000, 10000},
           Case{TRaceEndRule::EveryCarHome, std::nullopt, 60000},  // a car still out: the bound
           Case{TRaceEndRule::EveryCarHome, 0, 10000},             // the winner alone: as before
           Case{TRaceEndRule::EveryCarHome, 5000, 10000},
           Case{TRaceEndRule::EveryCarHome, 12000, 17000},         // a pause for the last row
           Case{TRaceEndRule::EveryCarHome, 58000, 60000},
           Case{TRaceEndRule::EveryCarHome, 0xFFFFFFFFu, 60000},   // no overflow past the bound
       }) {
    EXPECT_EQ(RestartDelayMs(c.rule, c.lastHomeMs), c.delayMs)
        << static_cast<int>(c.rule) << " " << c.lastHomeMs.value_or(-1);
  }
}

// On the game's tick count, across its wrap: the first finish and the first moment the field
// is home count, later reports change nothing.
TEST(RaceEndTest, TheWatchCountsFromTheFirstFinishAndTheFirstFullField) {
  for (const uint32_t start : {5000u, 0xFFFFFFFFu - 3000u}) {
    SCOPED_TRACE(start);
    TRaceEndWatch watch;
    EXPECT_FALSE(watch.MsUntilRestart(TRaceEndRule::EveryCarHome, start).has_value());
    watch.Observe(true, start);  // before any finish: nothing to see
    watch.WinnerHome(start, TRaceEndRule::EveryCarHome);
    watch.WinnerHome(start + 4000, TRaceEndRule::AfterWinner);  // the second car over the line raises the finish again
    watch.Observe(false, start + 8000);
    EXPECT_EQ(watch.MsUntilRestart(TRaceEndRule::EveryCarHome, start + 8000), 52000u);
    EXPECT_EQ(watch.MsUntilRestart(TRaceEndRule::AfterWinner, start + 8000), 2000u);
    watch.Observe(true, start + 20000);
    watch.Observe(true, start + 24000);
    EXPECT_EQ(watch.MsUntilRestart(TRaceEndRule::EveryCarHome, start + 20000), 5000u);
    EXPECT_EQ(watch.MsUntilRestart(TRaceEndRule::EveryCarHome, start + 26000), 0u);
    watch.Clear();
    EXPECT_FALSE(watch.Finished());
    EXPECT_FALSE(watch.MsUntilRestart(TRaceEndRule::AfterWinner, start + 26000).has_value());
  }
}

// A guest that took over a finished race restarted it at once when the takeover came late:
// the wait counted from the finish the old host saw.
TEST(RaceEndTest, ANewHostCountsTheWaitFromTheTakeOver) {
  TRaceEndWatch watch;
  watch.WinnerHome(1000, TRaceEndRule::AfterWinner);
  watch.HostTakenOver(9000);
  EXPECT_EQ(watch.MsUntilRestart(TRaceEndRule::AfterWinner, 9000), 10000u);
  EXPECT_EQ(watch.MsUntilRestart(TRaceEndRule::AfterWinner, 19000), 0u);
  // The field still counts: every car home later gives the usual 5 s from then.
  watch.Observe(true, 12000);
  EXPECT_EQ(watch.MsUntilRestart(TRaceEndRule::EveryCarHome, 12000), 7000u);
}

// The rule was read again on every frame of the finish, so a change in Options halfway
// through restarted by a rule the pedals had not followed.
TEST(RaceEndTest, TheRuleTakenAtTheFinishHoldsUntilTheNextRace) {
  TRaceEndWatch watch;
  watch.WinnerHome(1000, TRaceEndRule::AfterWinner);
  watch.WinnerHome(3000, TRaceEndRule::EveryCarHome);  // a later car home changes nothing
  EXPECT_EQ(watch.MsUntilRestart(6000), 5000u);
  watch.Clear();
  watch.WinnerHome(20000, TRaceEndRule::EveryCarHome);
  EXPECT_EQ(watch.MsUntilRestart(20000), 60000u);
}

TEST(RaceEndTest, TheCountdownTextRoundsUpAndNeverReadsZero) {
  EXPECT_EQ(RestartCountdownText(60000), "Next race in 60 s");
  EXPECT_EQ(RestartCountdownText(4001), "Next race in 5 s");
  EXPECT_EQ(RestartCountdownText(1), "Next race in 1 s");
  EXPECT_EQ(RestartCountdownText(0), "Next race in 1 s");
}

TEST(RaceEndTest, TheNextStartBlanksOnlyTheLastRacesLines) {
  TRaceLines lines;
  std::vector<std::string> messages{"Ann: Car 7 Lap Time: 1", "GO! GO! GO!", "Ann: hi", "Car 7 Lap Time: 1",
                                    "Race Finished", "Game Restart"};
  for (const char* line : {"GO! GO! GO!", "Car 7 Lap Time: 1", "Race Finished", "GO! GO! GO!"}) lines.Added(line);
  lines.TakeDown(messages);
  // The second "GO!" had aged out already; the chat lines and the restart notice stay.
  EXPECT_EQ(messages, (std::vector<std::string>{"Ann: Car 7 Lap Time: 1", "", "Ann: hi", "", "", "Game Restart"}));
  EXPECT_TRUE(lines.Empty());
}

TEST(RaceEndTest, TheCoastAidBringsASlowCarWithoutPedalsToRest) {
  struct Case {
    double speed;
    bool pedal;
    double dt;
    double after;
  };
  for (const Case& c : {
           Case{70.0, false, 0.5, 30.0},
           Case{-70.0, false, 0.5, -30.0},  // rolling back after braking into reverse
           Case{20.0, false, 0.5, 0.0},     // to rest, not past it
           Case{-20.0, false, 0.5, 0.0},
           Case{70.0, true, 0.5, 70.0},     // a pedal held is the player's own wish
           Case{100.0, false, 0.5, 100.0},  // the motion model's own friction takes over above
           Case{-250.0, false, 0.5, -250.0},
           Case{70.0, false, 0.0, 70.0},
           Case{70.0, false, -1.0, 70.0},
       }) {
    EXPECT_DOUBLE_EQ(CoastedSpeed(c.speed, c.pedal, c.dt), c.after) << c.speed << " " << c.pedal << " " << c.dt;
  }
}

}  // namespace
}  // namespace velmora
