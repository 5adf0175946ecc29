#include "game/race_order.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "common/number_format.h"

namespace velmora {

namespace {

bool Finished(const TRacerProgress& racer, int32_t numOfLaps) {
  return static_cast<int32_t>(racer.LapTimes.size()) >= numOfLaps;
}

}  // namespace

double TotalTime(const TRacerProgress& Racer) {
  if (Racer.LapTimes.empty()) return -1;
  double total = 0;
  for (const double lap : Racer.LapTimes) {
    // A peer's car arrives with its last lap only: the earlier ones read 0 here.
    if (!(lap > 0)) return -1;
    total += lap;
  }
  return total;
}

double BestTime(const TRacerProgress& Racer) {
  double best = -1;
  for (const double lap : Racer.LapTimes) {
    if (lap > 0 && (best < 0 || lap < best)) best = lap;
  }
  return best;
}

std::vector<TRacerProgress> InRaceOrder(std::vector<TRacerProgress> Racers, int32_t NumOfLaps) {
  const auto ahead = [NumOfLaps](const TRacerProgress& a, const TRacerProgress& b) {
    const bool aDone = Finished(a, NumOfLaps);
    const bool bDone = Finished(b, NumOfLaps);
    if (aDone != bDone) return aDone;
    if (aDone) {
      // Seen home here: the order of arrival. A lap's clock starts at the line, so a car that
      // left the grid late can have the shorter total and still have come home after. Those
      // not seen home (finished before this machine watched) follow, by their totals.
      const bool aSeen = a.HomePlace >= 0;
      const bool bSeen = b.HomePlace >= 0;
      if (aSeen != bSeen) return aSeen;
      if (aSeen) return a.HomePlace < b.HomePlace;
      // An unknown total (a peer's car) ranks after the known ones.
      const double ta = TotalTime(a);
      const double tb = TotalTime(b);
      if ((ta < 0) != (tb < 0)) return tb < 0;
      return ta < tb;
    }
    // Further is better: more laps, then on the lap at all, then waypoints, then nearer the next.
    return std::make_tuple(a.LapTimes.size(), a.OnLap, a.WaypointsPassed, -a.DistanceToNext) >
           std::make_tuple(b.LapTimes.size(), b.OnLap, b.WaypointsPassed, -b.DistanceToNext);
  };
  std::stable_sort(Racers.begin(), Racers.end(), ahead);
  return Racers;
}

std::string OrdinalText(int Position) {
  const int lastTwo = Position % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (Position % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(Position) + suffix;
}

std::string FormatRaceTime(double Milliseconds) {
  if (!(Milliseconds >= 0) || !std::isfinite(Milliseconds)) return kNoTimeText;
  // Rounded to whole milliseconds first, so 59.9996 s reads 1:00.000 and not 0:60.000.
  const auto ms = static_cast<int64_t>(std::llround(Milliseconds));
  const int64_t minutes = ms / 60000;
  const double seconds = static_cast<double>(ms % 60000) / 1000.0;
  return std::to_string(minutes) + ":" + FormatFixed(seconds, 3, 2);
}

}  // namespace velmora
