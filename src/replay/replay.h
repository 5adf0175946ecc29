#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "world/car_state.h"

namespace velmora {

// The state a share f (0 to 1) of the way from a to b: position, direction and speed move in a
// straight line, everything else is a's. What replays show between two samples.
TCarState MixCarStates(const TCarState& a, const TCarState& b, float f);


// Every car's state, sampled this often through the race (a replay and a ghost alike).
constexpr int kReplaySampleRate = 30;  // Hz

struct TReplayCar {
  int32_t CarID = 0;
  int32_t Body = 1;       // the world's body code
  std::string Name;       // the player's name, or the computer's
  bool Computer = false;  // driven by a computer driver
};

enum class TReplayEventKind : uint8_t {
  Start = 1,    // the count-down began (Value: seconds of it)
  Lap = 2,      // Car completed a lap of Value ms
  Finish = 3,   // Car completed the race's laps, Value ms after the start
  Restart = 4,  // the race was started again
  Chat = 5,     // a chat line (Text)
  End = 6,      // the recording ends after Value s; Text: why the race did not finish, if so
};

struct TReplayEvent {
  uint32_t TimeMs = 0;  // since the replay began
  TReplayEventKind Kind = TReplayEventKind::Start;
  int32_t CarID = 0;
  double Value = 0;
  std::string Text;
};

// A whole race: who raced where, every car's state at kReplaySampleRate, and what happened.
struct TReplay {
  std::string CourseHash;  // ContentHash of the course file
  std::string CourseName;  // its file name
  int64_t StartedAt = 0;   // Unix time (s) of the recording's start
  int32_t Laps = 0;
  // Free pairs for who made it: the headless race keeps its options here, the game its winner.
  std::vector<std::pair<std::string, std::string>> Facts;
  std::vector<TReplayCar> Cars;
  // Frame f holds the states of Cars in order at f / kReplaySampleRate s.
  std::vector<TCarState> States;
  std::vector<TReplayEvent> Events;

  size_t FrameCount() const { return Cars.empty() ? 0 : States.size() / Cars.size(); }
  // s from the first frame to the last.
  double Duration() const;
  // The state of car index ACar at ATime s (clamped to the recording), between two frames
  // interpolated in position, direction and speed; the lap fields are the earlier frame's.
  TCarState StateAt(size_t ACar, double ATime) const;
  // The value of a fact; "" when there is none.
  std::string Fact(const std::string& AKey) const;
  int CarIndex(int32_t ACarID) const;
};

}  // namespace velmora
