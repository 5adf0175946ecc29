#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Where one car stands in the race, as the world and the session know it, for the race display
// and the finish panel. Plain data: the order and the texts below need no world.
struct TRacerProgress {
  int32_t CarId = 0;
  std::string Name;
  std::vector<double> LapTimes;  // ms of the completed laps; 0 where this machine was not told
  bool OnLap = false;            // crossed the start line: its laps are being timed
  int32_t WaypointsPassed = 0;   // in the lap under way
  double DistanceToNext = 0.0;   // scene units to the next waypoint
  int HomePlace = -1;            // 0 for the first car seen home, -1 not seen home
  bool Own = false;              // the player's own car
};

// Leader first: the cars that completed every lap in the order they came home (by their total
// time where that was not seen), then the others by laps, then by how far into their lap they
// are.
std::vector<TRacerProgress> InRaceOrder(std::vector<TRacerProgress> Racers, int32_t NumOfLaps);

// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st".
std::string OrdinalText(int Position);

// What a time with nothing to show reads: an em dash in the game's 8-bit character set.
inline constexpr const char* kNoTimeText = "\x97";

// "1:02.345" from milliseconds (the decimal separator of the player's locale); kNoTimeText for
// a negative or unknown time.
std::string FormatRaceTime(double Milliseconds);

// The sum of the laps, or -1 when a lap time is not known here.
double TotalTime(const TRacerProgress& Racer);
// The quickest known lap, or -1 without one.
double BestTime(const TRacerProgress& Racer);

}  // namespace velmora
