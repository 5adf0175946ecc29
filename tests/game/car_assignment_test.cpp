// Which car each roster entry drives, from the roster, the world's cars and the local player.
#include "game/car_assignment.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Roster entry n's car.
constexpr int32_t Car(uint32_t n) { return 1000000 + static_cast<int32_t>(n); }

using enum TCarSource;

TEST(CarAssignmentTest, EachEntryDrivesTheCarItsIdNamesAndTheLocalPlayerKeepsItsOwn) {
  struct Case {
    const char* name;
    std::vector<uint32_t> entries;
    std::vector<int32_t> world;
    uint32_t localEntry;
    int32_t localCar;
    std::vector<TCarSeat> seats;
    std::vector<int32_t> leftover;
    int32_t localAfter;
  };
  const Case cases[] = {
      {"hosting: the car from before the session becomes the host's", {1}, {57}, 1, 57,
       {{1, Car(1), LocalCar}}, {}, Car(1)},
      {"joining: everyone before gets a new car, the joiner drives its own", {1, 2, 3}, {57}, 3, 57,
       {{3, Car(3), LocalCar}, {1, Car(1), NewCar}, {2, Car(2), NewCar}}, {}, Car(3)},
      {"a newcomer on a peer already in: one new car", {1, 2}, {Car(1)}, 1, Car(1),
       {{1, Car(1), Kept}, {2, Car(2), NewCar}}, {}, Car(1)},
      {"host cars are entries like any other", {1, 2, 5}, {Car(1), Car(2), Car(5)}, 2, Car(2),
       {{2, Car(2), Kept}, {1, Car(1), Kept}, {5, Car(5), Kept}}, {}, Car(2)},
      // Having hosted as entry 1, the player joins as entry 2: its own car is renamed, and the
      // host's entry 1 gets a car of its own, not the joiner's.
      {"the local car's old id is another entry's", {1, 2}, {Car(1)}, 2, Car(1),
       {{2, Car(2), LocalCar}, {1, Car(1), NewCar}}, {}, Car(2)},
      // A car left under the local entry's id is not the player's: the player's own car is.
      {"a leftover under the local entry's id", {1}, {Car(2), Car(1)}, 1, Car(2),
       {{1, Car(1), LocalCar}}, {Car(1)}, Car(1)},
      {"cars no entry drives are left over, in world order", {1, 3}, {Car(1), 58, Car(2), Car(3)}, 1, Car(1),
       {{1, Car(1), Kept}, {3, Car(3), Kept}}, {58, Car(2)}, Car(1)},
      {"no local car: the local entry's own car, or a new one", {1, 2}, {Car(2)}, 2, -1,
       {{2, Car(2), Kept}, {1, Car(1), NewCar}}, {}, Car(2)},
      {"no local car and none under its id", {1}, {}, 1, -1, {{1, Car(1), NewCar}}, {}, Car(1)},
      // Before the session names the local player, its car is kept for it and given to nobody,
      // nor is a second car made under its id.
      {"the local player not known yet", {1}, {Car(1)}, 0, Car(1), {}, {}, Car(1)},
      {"the local player not listed", {1}, {57}, 4, 57, {{1, Car(1), NewCar}}, {}, 57},
      // An id too large to name a car in a car state gets no seat.
      {"an entry beyond the car ids", {1, 16000000}, {Car(1)}, 1, Car(1), {{1, Car(1), Kept}}, {}, Car(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCarAssignment a = AssignCars(c.entries, c.world, c.localEntry, c.localCar);
    EXPECT_EQ(a.Seats, c.seats);
    EXPECT_EQ(a.Leftover, c.leftover);
    EXPECT_EQ(a.LocalCarID, c.localAfter);
  }
}

}  // namespace
}  // namespace velmora
