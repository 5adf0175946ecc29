#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game/race_order.h"
#include "world/race_state.h"

namespace velmora {

// What the race display over the view says, worked out without a window: the HUD line of the
// local car, the start hint, the players line and the finish panel's rows.

struct TRaceHudInput {
  int32_t LapsDone = 0;
  int32_t NumOfLaps = 1;
  int Position = 1;            // 1 for the leader
  int CarCount = 1;
  double LapTimeMs = -1;       // of the lap under way; negative before the start line
  double Speed = 0;            // scene units per second, negative in reverse
};

// "Lap 2/3   3rd of 6   0:41.250   87 km/h"
std::string RaceHudText(const TRaceHudInput& AInput);
// Its first half, which changes only with the lap and the place: "Lap 2/3   3rd of 6".
std::string RaceHudPlaceText(const TRaceHudInput& AInput);

// km/h the display shows for a speed in scene units per second.
int ShownSpeed(double ASpeed);

// The start hint: who starts the race, until its first start in the game. Fed the race's state
// changes; a new game (a change of game mode) shows it again.
class TStartHint {
 public:
  void RaceStateChanged(TRaceState ARaceState, uint8_t AGameMode);
  // The line to show now, empty for none. ARunsTheRace: this machine starts the race (a local
  // game or the host); ASelectingCar: the car selection is open, which comes first.
  std::string Text(uint8_t AGameMode, bool ARunsTheRace, bool ASelectingCar);

 private:
  void Follow(uint8_t AGameMode);
  uint8_t FGameMode = 0;  // the game the flag below is about
  bool FStarted = false;
};

// "Players: Ann, Bob, Computer 1"
std::string PlayersLineText(const std::vector<std::string>& ANames);

// The player's own row in the finish panel and the standings: a green no other row has.
inline constexpr glm::vec4 kOwnRowColour{0.55f, 1.0f, 0.45f, 1.0f};

// One row of the finish panel; every text already formatted.
struct TFinishRow {
  std::string Position;  // "1st"
  std::string Name;
  std::string Laps;      // "3/3"
  std::string Total;     // kNoTimeText without every lap timed
  std::string Best;      // kNoTimeText without a lap
  bool Own = false;      // the player's own row, marked
};

std::vector<TFinishRow> FinishRows(const std::vector<TRacerProgress>& AInRaceOrder, int32_t ANumOfLaps);

}  // namespace velmora
