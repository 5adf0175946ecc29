#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

class TGameCar;

// What one car did since the last look: passed a waypoint inside a lap, or finished a lap.
struct TLapPassage {
  int32_t Waypoint = 0;    // the waypoint passed; 0 for the end of a lap
  int64_t ElapsedMs = 0;   // ms into the lap (the lap's time at its end)
  bool LapEnd = false;
  // At a lap's end: ms into the lap at waypoints 1, 2, ... the last; empty when the lap was
  // not watched from its start.
  std::vector<int64_t> Splits;
};

// Follows a car's waypoints and laps by looking at it once a frame after the world's step, as
// the world counts them: a waypoint is passed when the car's next waypoint moves on, a lap ends
// when its lap count grows. A restart (laps reset) or another car forgets the lap under way.
class TLapWatch {
 public:
  // ANow is the world's tick count (ms) of the step just made.
  std::optional<TLapPassage> Observe(const TGameCar& ACar, uint32_t ANow);
  // A lap is under way and was watched from its start.
  bool Timing() const { return FTiming; }
  void Forget();

 private:
  const TGameCar* FCar = nullptr;
  int32_t FLapCount = 0;
  int32_t FNext = 0;
  bool FTiming = false;
  std::vector<int64_t> FSplits;
};

}  // namespace velmora
