#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace velmora {

// Which car body changes take effect: a change only (the same body again rebuilds nothing),
// and from one player at most one per MinInterval, the latest waiting for its turn. A player
// switching bodies as fast as the network lets it would otherwise make every peer rebuild a
// car per message, and a host pass each one on to everybody.
class TCarTypeGate {
public:
  static constexpr uint32_t MinInterval = 250;  // ms: four changes a second per player

  struct TChange {
    int32_t CarId = 0;
    int32_t CarType = 0;

    friend bool operator==(const TChange&, const TChange&) = default;
  };

  // A body for a car, said by a player at now. True when it takes effect now; otherwise it
  // is the body the car has already (dropped) or waits as that player's latest (see Due).
  bool Offer(int32_t sender, int32_t carId, int32_t carType, uint32_t now);
  // The waiting changes whose turn has come, taking effect as they are returned.
  std::vector<TChange> Due(uint32_t now);
  // A player left: what waited for its turn is dropped with them.
  void Forget(int32_t sender);
  // A new session: nothing is known.
  void Clear();

private:
  struct TSender {
    uint32_t LastAt = 0;  // ticks
    bool Spoke = false;
    std::map<int32_t, int32_t> Waiting;  // car id -> body
  };
  bool Known(int32_t carId, int32_t carType) const;

  std::map<int32_t, int32_t> FBodies;  // car id -> the body that took effect last
  std::map<int32_t, TSender> FSenders;
};

}  // namespace velmora
