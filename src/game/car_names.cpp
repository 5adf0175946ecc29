/*
 * Names a car by the first fact that holds: local, roster, computer number, then id.
 */
#include "game/car_names.h"

namespace velmora {

namespace {
std::string OrPlayer(const std::string& AName) { return AName.empty() ? std::string("Player") : AName; }
}  // namespace

std::string CarName(const TCarNameFacts& AFacts) {
  if (AFacts.Local) return OrPlayer(AFacts.PlayerName);
  // A roster name that is present but empty still wins, as "Player".
  if (AFacts.RosterName) return OrPlayer(*AFacts.RosterName);
  if (AFacts.ComputerNumber) return "Computer " + std::to_string(*AFacts.ComputerNumber);
  return "Car " + std::to_string(AFacts.CarId);
}

}  // namespace velmora
