#include "game/car_assignment.h"

#include <algorithm>

#include "net/network_module.h"

namespace velmora {

TCarAssignment AssignCars(const std::vector<uint32_t>& Entries, const std::vector<int32_t>& WorldCars,
                          const uint32_t LocalEntry, const int32_t LocalCarID) {
  const auto inWorld = [&](int32_t id) { return std::find(WorldCars.begin(), WorldCars.end(), id) != WorldCars.end(); };
  const bool hasLocalCar = LocalCarID >= 0 && inWorld(LocalCarID);
  const bool localListed =
      LocalEntry != 0 && std::find(Entries.begin(), Entries.end(), LocalEntry) != Entries.end();

  TCarAssignment result;
  result.LocalCarID = LocalCarID;
  // The local player's car goes first: once renamed, its old id is free for the entry it names.
  if (localListed) {
    const int32_t id = Tdm::CarIDOfRosterEntry(LocalEntry);
    if (id >= 0) {
      TCarSource source = TCarSource::NewCar;
      if (hasLocalCar) {
        source = LocalCarID == id ? TCarSource::Kept : TCarSource::LocalCar;
      } else if (inWorld(id)) {
        source = TCarSource::Kept;
      }
      result.Seats.push_back(TCarSeat{LocalEntry, id, source});
      result.LocalCarID = id;
    }
  }
  // The local car is the local player's even if the roster does not list the player yet; its
  // id names another entry's car only once it has been renamed.
  const int32_t ownCar = hasLocalCar ? LocalCarID : -1;
  const bool ownCarRenamed = !result.Seats.empty() && result.Seats.front().Source == TCarSource::LocalCar;
  for (const uint32_t entry : Entries) {
    if (localListed && entry == LocalEntry) continue;
    const int32_t id = Tdm::CarIDOfRosterEntry(entry);
    if (id < 0 || (id == ownCar && !ownCarRenamed)) continue;
    const bool kept = id != ownCar && inWorld(id);
    result.Seats.push_back(TCarSeat{entry, id, kept ? TCarSource::Kept : TCarSource::NewCar});
  }

  for (const int32_t car : WorldCars) {
    if (car == ownCar) continue;
    const bool seated = std::any_of(result.Seats.begin(), result.Seats.end(), [car](const TCarSeat& seat) {
      return seat.Source == TCarSource::Kept && seat.CarID == car;
    });
    if (!seated) result.Leftover.push_back(car);
  }
  return result;
}

}  // namespace velmora
