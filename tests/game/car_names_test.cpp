// One name per car: the player's own, the session's, "Computer N" here, "Car N" otherwise.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/car_names.h"

namespace velmora {
namespace {

TEST(CarNamesTest, EachCarGoesByOneNameWhateverDrivesIt) {
  struct Case {
    const char* what;
    TCarNameFacts facts;
    const char* name;
  };
  const Case cases[] = {
      // The player's car lent to a computer driver, or listed in the session: still the player.
      {"local", {186, true, "Nina", std::nullopt, std::nullopt}, "Nina"},
      {"local, driven for it", {186, true, "Nina", std::nullopt, 3}, "Nina"},
      {"local, in the roster", {186, true, "Nina", "Nina (2)", std::nullopt}, "Nina"},
      {"local, no name", {186, true, "", std::nullopt, std::nullopt}, "Player"},
      // A peer, and the host's computer cars as the host named them.
      {"peer", {1000005, false, "Nina", "Bob", std::nullopt}, "Bob"},
      {"host's computer car", {1000007, false, "Nina", "Computer 2", 1}, "Computer 2"},
      // Numbered among the drivers here, not by the car's id.
      {"computer here", {85, false, "Nina", std::nullopt, 1}, "Computer 1"},
      {"nobody known", {4, false, "Nina", std::nullopt, std::nullopt}, "Car 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(CarName(c.facts), c.name) << c.what;
}

}  // namespace
}  // namespace velmora
