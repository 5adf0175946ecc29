#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// What this machine knows of who drives a car, for the one name the car goes by in everything
// of ours: the finish panel, the players line, the replays and their list.
struct TCarNameFacts {
  int32_t CarId = 0;
  bool Local = false;                     // the player's own car
  std::string PlayerName;                 // the player's, for the local car
  std::optional<std::string> RosterName;  // the session's name for the car's player
  std::optional<int> ComputerNumber;      // 1 for the first computer driver here
};

// The player's own name for the local car (whoever steers it for a while); the session's name
// for a peer's car, including the host's computer cars ("Computer 1", ...), so every peer
// names them alike; "Computer N" for a computer driver here; "Car N" by id for anything else.
// An empty name reads as "Player".
std::string CarName(const TCarNameFacts& AFacts);

}  // namespace velmora
