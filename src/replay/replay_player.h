#pragma once

#include <string>
#include <vector>

#include "replay/replay.h"

namespace velmora {

class TGLCarGameWorld;

// Plays a replay back: a time that runs at a chosen speed or stands, steps a frame at a time,
// and jumps anywhere; the world's cars are put where the replay has them at that time. All it
// shows follows from the time alone, so jumping away and back shows the same again.
class TReplayPlayer {
 public:
  static constexpr double kMinSpeed = 0.25;
  static constexpr double kMaxSpeed = 4.0;

  explicit TReplayPlayer(TReplay AReplay);

  const TReplay& Replay() const { return FReplay; }
  double Time() const { return FTime; }  // s since the replay began
  double Duration() const { return FReplay.Duration(); }
  bool Paused() const { return FPaused; }
  double Speed() const { return FSpeed; }

  // The real time that passed (s); the replay moves on by that times its speed, and stops at
  // its end.
  void Advance(double ARealSeconds);
  void SetPaused(bool AValue) { FPaused = AValue; }
  void TogglePause() { FPaused = !FPaused; }
  // Doubles or halves the speed within 0.25 and 4.
  void Faster();
  void Slower();
  void SeekTo(double ATime);
  // ASeconds forwards (negative: backwards).
  void SeekBy(double ASeconds) { SeekTo(FTime + ASeconds); }
  // Pauses and moves by AFrames recorded frames.
  void StepFrames(int AFrames);

  // Makes the world's cars the replay's (ids and bodies), all standing where the replay's
  // first frame has them.
  void PrepareWorld(TGLCarGameWorld& AWorld) const;
  // Puts every car of the replay where it is at Time().
  void ApplyTo(TGLCarGameWorld& AWorld) const;

  // One line per car in race order at Time(): position, name, laps, last and best lap (s).
  std::vector<std::string> StandingsAt() const;
  // "1:23.4 / 5:00.0  x0.5  paused": where the replay stands, its length and how it plays.
  std::string TimeLineText() const;
  // The chat lines and race events up to Time(), newest last, at most AMax.
  std::vector<std::string> RecentEvents(size_t AMax) const;

 private:
  TReplay FReplay;
  double FTime = 0;
  double FSpeed = 1;
  bool FPaused = false;
};

// "1:23.4": minutes, seconds and tenths.
std::string ReplayClockText(double ASeconds);

}  // namespace velmora
