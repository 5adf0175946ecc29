#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

class TGLCarGameWorld;

// A race of computer drivers alone, without window, GL, sound or real clock: the world, its
// collisions and the drivers step on a fixed time step as fast as the CPU allows. One set of
// options gives one race, to the byte.
struct THeadlessRaceOptions {
  std::string Course;           // course file
  int32_t Drivers = 5;          // computer cars, 1 or more
  int32_t Laps = 3;             // laps to finish (the course's own count is not used)
  int32_t Skill = 2;            // 1 to 3
  uint32_t Seed = 1;            // bodies, lanes and temperaments of the drivers
  // On the game's own hills (its heightmap from the data folder), or on a plateau just below
  // the road.
  bool Flat = false;
  std::string HeightMap;  // the hills' picture; empty: the game's, from its data folder
  double FrameTime = 1.0 / 60;  // s per step
  double StuckAfter = 20.0;     // s of race time without progress along the route that end the race
  double TimeLimit = 0;         // s of race time; 0: ten minutes a lap
  // Grid slot (from 0, the computer cars taking the others in turn) of a car nobody drives,
  // as a player's who does not drive; -1: none.
  int32_t StandingSlot = -1;
  // Called once the cars are on the grid (race time 0) and after every step with the race
  // time in s; a replay recorder watches the race through it.
  std::function<void(const TGLCarGameWorld& AWorld, double ARaceTime)> OnFrame;
};

struct THeadlessCarResult {
  int32_t CarID = 0;
  int32_t Body = 0;               // the world's body code
  std::vector<double> LapTimes;   // ms, the first Laps laps
  double BestLap = 0;             // ms; 0 without a lap
  double TotalTime = 0;           // ms from the start to the finish; 0 unfinished
  bool Finished = false;
};

struct THeadlessRaceResult {
  std::vector<THeadlessCarResult> Cars;  // in finishing order; cars that did not finish last
  double RaceTime = 0;                   // s of race time run
  int32_t StuckCar = 0;                  // id of the car that made no progress; 0: none
  std::string Failure;                   // why the race did not end with every car home
};

// The course cannot be raced: unreadable, no goal line, no waypoint to drive to, or no road
// between two waypoints.
class THeadlessRaceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs the race; throws THeadlessRaceError when the course cannot be raced.
THeadlessRaceResult RunHeadlessRace(const THeadlessRaceOptions& AOptions);

}  // namespace velmora
