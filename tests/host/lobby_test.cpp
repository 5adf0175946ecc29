// When a host nobody plays at starts its first race.
#include "host/lobby.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

TEST(LobbyTest, StartsWhenEnoughPlayersAreInOrTheFirstHasWaited) {
  struct TStep {
    int Players;
    double Now;  // s
    bool Start;
  };
  const struct {
    const char* Name;
    std::vector<TStep> Steps;
  } cases[] = {
      {"nobody in never starts", {{0, 0, false}, {0, 1000, false}}},
      {"enough players start at once", {{1, 5, false}, {3, 6, true}, {3, 7, false}}},
      {"the first player's wait runs out", {{1, 10, false}, {1, 69.9, false}, {1, 70, true}}},
      // Everyone left before the start: a newcomer waits the whole time again.
      {"the wait starts anew", {{1, 0, false}, {0, 30, false}, {1, 40, false}, {1, 99, false}, {1, 100, true}}},
      // After the last player left mid-racing, the next ones start a race of their own.
      {"racing ends with the last player", {{3, 0, true}, {0, 10, false}, {3, 11, true}}},
  };
  for (const auto& c : cases) {
    TLobby lobby(3, 60);
    for (const TStep& step : c.Steps) {
      EXPECT_EQ(lobby.ShouldStart(step.Players, step.Now), step.Start) << c.Name << " at " << step.Now;
    }
  }
}

}  // namespace
}  // namespace velmora
