#include "net/car_type_gate.h"

namespace velmora {

bool TCarTypeGate::Known(const int32_t carId, const int32_t carType) const {
  const auto it = FBodies.find(carId);
  return it != FBodies.end() && it->second == carType;
}

bool TCarTypeGate::Offer(const int32_t sender, const int32_t carId, const int32_t carType,
                         const uint32_t now) {
  TSender& from = FSenders[sender];
  if (Known(carId, carType)) {
    // Back to the body it has: whatever waited for this car is moot.
    from.Waiting.erase(carId);
    return false;
  }
  if (from.Spoke && now - from.LastAt < MinInterval) {
    from.Waiting[carId] = carType;
    return false;
  }
  from.Spoke = true;
  from.LastAt = now;
  from.Waiting.erase(carId);
  FBodies[carId] = carType;
  return true;
}

std::vector<TCarTypeGate::TChange> TCarTypeGate::Due(const uint32_t now) {
  std::vector<TChange> due;
  for (auto& [sender, from] : FSenders) {
    if (from.Waiting.empty() || now - from.LastAt < MinInterval) {
      continue;
    }
    // One car's change per turn, like any other; one that came true meanwhile costs none.
    while (!from.Waiting.empty()) {
      const auto first = from.Waiting.begin();
      const TChange change{first->first, first->second};
      from.Waiting.erase(first);
      if (Known(change.CarId, change.CarType)) {
        continue;
      }
      from.LastAt = now;
      FBodies[change.CarId] = change.CarType;
      due.push_back(change);
      break;
    }
  }
  return due;
}

void TCarTypeGate::Forget(const int32_t sender) { FSenders.erase(sender); }

void TCarTypeGate::Clear() {
  FBodies.clear();
  FSenders.clear();
}

}  // namespace velmora
