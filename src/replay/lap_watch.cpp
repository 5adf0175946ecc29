#include "replay/lap_watch.h"

#include <cmath>

#include "world/car.h"

namespace velmora {

void TLapWatch::Forget() {
  FCar = nullptr;
  FLapCount = 0;
  FNext = 0;
  FTiming = false;
  FSplits.clear();
}

std::optional<TLapPassage> TLapWatch::Observe(const TGameCar& ACar, uint32_t ANow) {
  if (FCar != &ACar || ACar.LapCount() < FLapCount) {
    Forget();
    FCar = &ACar;
    FLapCount = ACar.LapCount();
    FNext = ACar.NextWaypoint;
    return std::nullopt;
  }
  std::optional<TLapPassage> passage;
  if (ACar.LapCount() > FLapCount) {
    TLapPassage end;
    end.LapEnd = true;
    end.ElapsedMs = std::llround(ACar.LapTimes.back());
    if (FTiming) end.Splits = std::move(FSplits);
    passage = std::move(end);
    FSplits.clear();
    FTiming = true;
  } else if (ACar.NextWaypoint != FNext) {
    if (FNext == 0) {
      // The first arrival at the goal line starts the lap timer.
      FSplits.clear();
      FTiming = ACar.LapStartTime != 0;
    } else if (ACar.LapStartTime != 0) {
      TLapPassage at;
      at.Waypoint = FNext;
      // The tick count as an unsigned difference, as the world's lap times take it.
      at.ElapsedMs = static_cast<uint32_t>(ANow - static_cast<uint32_t>(ACar.LapStartTime));
      if (FTiming) FSplits.push_back(at.ElapsedMs);
      passage = std::move(at);
    }
  }
  if (ACar.LapStartTime == 0) FTiming = false;
  FLapCount = ACar.LapCount();
  FNext = ACar.NextWaypoint;
  return passage;
}

}  // namespace velmora
