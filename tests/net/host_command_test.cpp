// How a guest reads the host's race commands.

#include "net/host_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

TEST(HostCommandTest, TheHostWritesPrefixAndNumber) {
  EXPECT_EQ(HostCommandRestart(), "Restart");
  EXPECT_EQ(HostCommandRaceEnabled(RS_Finished), "RaceEnabled:3");
  EXPECT_EQ(HostCommandCountDown(6), "CountDown:6");
  EXPECT_EQ(HostCommandCountDown(-1), "CountDown:-1");
}

TEST(HostCommandTest, GuestsReadTheCommandsInAnyCase) {
  struct TCase {
    std::string Text;
    bool Restart;
    std::optional<TRaceState> RaceEnabled;
    std::optional<int32_t> CountDown;
  };
  const TCase cases[] = {
      {"Restart", true, {}, {}},
      {"rEsTaRt", true, {}, {}},
      {"Restart ", false, {}, {}},
      {"Restart now", false, {}, {}},
      {"", false, {}, {}},
      {"RaceEnabled:0", false, RS_Idle, {}},
      {"RaceEnabled:1", false, RS_CountDown, {}},
      {"raceenabled:2", false, RS_Running, {}},
      {"RACEENABLED:3", false, RS_Finished, {}},
      {"RaceEnabled:+2", false, RS_Running, {}},
      {"RaceEnabled: 2", false, RS_Running, {}},
      // Not a race state, and letters read as 5, which is none either.
      {"RaceEnabled:7", false, {}, {}},
      {"RaceEnabled:-1", false, {}, {}},
      {"RaceEnabled:go", false, {}, {}},
      {"RaceEnabled:", false, {}, {}},
      // The number is what follows the first 12 characters of the whole text, wherever the
      // prefix stands: here ":2", which is no number.
      {"xRaceEnabled:2", false, {}, {}},
      {"CountDown:6", false, {}, 6},
      {"countdown:1", false, {}, 1},
      {"CountDown:0", false, {}, 0},
      {"CountDown:-4", false, {}, -4},
      {"CountDown:many", false, {}, 5},
      {"CountDown:", false, {}, 5},
      {"CountDown:99999999999", false, {}, 5},
      {"Say CountDown:3", false, {}, 5},
      // Both prefixes in one text: each test reads on its own.
      {"RaceEnabled:CountDown:3", false, {}, 5},
      {"CountDown:RaceEnabled:2", false, {}, 5},
      // Only a to z change case; other bytes stay as they are.
      {"Count\xc4own:3", false, {}, {}},
  };
  for (const TCase& c : cases) {
    const THostCommand command = ParseHostCommand(c.Text);
    EXPECT_EQ(command.Restart, c.Restart) << c.Text;
    EXPECT_EQ(command.RaceEnabled, c.RaceEnabled) << c.Text;
    EXPECT_EQ(command.CountDown, c.CountDown) << c.Text;
  }
}

// A dedicated host's own roster entry: a number above 0 after the prefix, or nothing; none of
// the older commands may be read from it, so older guests pass it by.
TEST(HostCommandTest, CarlessNamesOneEntry) {
  EXPECT_EQ(HostCommandCarless(7), "Carless:7");
  const struct {
    std::string Text;
    std::optional<uint32_t> Entry;
  } cases[] = {{"Carless:7", 7u}, {"carless:12", 12u}, {"Carless:0", {}}, {"Carless:-3", {}},
               {"Carless:x", {}}, {"Carless:", {}},    {"xCarless:4", {}}};
  for (const auto& c : cases) {
    const THostCommand command = ParseHostCommand(c.Text);
    EXPECT_EQ(command.Carless, c.Entry) << c.Text;
    EXPECT_FALSE(command.Restart || command.RaceEnabled || command.CountDown) << c.Text;
  }
}

}  // namespace
}  // namespace velmora
