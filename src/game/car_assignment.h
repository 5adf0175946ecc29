#pragma once
#include <cstdint>
#include <vector>

namespace velmora {

// Where the car of one roster entry comes from.
enum class TCarSource : uint8_t {
  Kept,      // the world has a car under the entry's id already: that one
  LocalCar,  // the car the local player drives, renamed to the entry's id
  NewCar,    // a car to be made under the entry's id
};

struct TCarSeat {
  uint32_t Entry = 0;
  int32_t CarID = -1;
  TCarSource Source = TCarSource::NewCar;

  friend bool operator==(const TCarSeat&, const TCarSeat&) = default;
};

struct TCarAssignment {
  // One seat per roster entry that can have a car, the local player's first, then the others in
  // roster order.
  std::vector<TCarSeat> Seats;
  // Cars of the world that no entry drives, in world order: left from an earlier game, or of a
  // player the roster no longer has.
  std::vector<int32_t> Leftover;
  // The car the local player drives once the seats are taken; unchanged when the roster does
  // not list the local player.
  int32_t LocalCarID = -1;
};

// Which car each entry of the roster drives. Every entry's car is named by the roster
// (Tdm::CarIDOfRosterEntry), so all peers agree on it; an entry whose id names no car gets no
// seat. The local player keeps driving the car it drives (renamed if need be), so a player who
// hosts or joins goes on in its own car, and no other entry is ever given it. Any other car
// under a roster id is that entry's: ids are never given twice within a session, so the world
// must hold no cars of an earlier session when a game starts.
//
// Entries: roster entry ids in roster order. WorldCars: car ids in world order. LocalEntry: the
// local player's entry (0: not known). LocalCarID: the car the local player drives (-1: none).
TCarAssignment AssignCars(const std::vector<uint32_t>& Entries, const std::vector<int32_t>& WorldCars,
                          uint32_t LocalEntry, int32_t LocalCarID);

}  // namespace velmora
