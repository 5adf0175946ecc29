#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay.h"

namespace velmora {

class TGLCarGameWorld;

// Records a race as it is run: every car's state at kReplaySampleRate (interpolated between
// the frames around each sample, whatever the frame rate), a lap event whenever a car's lap
// count grows and a finish event when it reaches the race's laps. The cars are the world's
// when recording begins.
class TReplayRecorder {
 public:
  // AHeader's course, start, laps and facts as the caller wants them; the cars are the
  // world's, named "Car <id>" (the caller may name them and mark the computer's).
  TReplayRecorder(TReplay AHeader, const TGLCarGameWorld& AWorld);

  // Once a frame after the world's step, ATime s after recording began (never going back).
  void Sample(const TGLCarGameWorld& AWorld, double ATime);
  void AddEvent(TReplayEventKind AKind, double ATime, int32_t ACarID = 0, double AValue = 0,
                const std::string& AText = "");
  // A restart: laps begin again from none.
  void RaceRestarted(double ATime);
  // The world still holds the same cars with the same bodies (a new replay is due when not).
  bool SameCars(const TGLCarGameWorld& AWorld) const;
  // Frames stop once the file would grow past its bound; events go on.
  bool Full() const { return FFull; }
  TReplay& Replay() { return FReplay; }
  const TReplay& Replay() const { return FReplay; }

 private:
  void Capture(const TGLCarGameWorld& AWorld, std::vector<TCarState>& AOut) const;

  TReplay FReplay;
  std::vector<TCarState> FPrevious;  // the states at the last frame
  std::vector<TCarState> FCurrent;
  std::vector<int32_t> FLapsSeen;     // per car
  std::vector<bool> FFinished;        // per car
  double FPreviousTime = -1;          // s; below 0 until the first frame
  uint64_t FNextSample = 0;           // frame number of the next sample
  bool FFull = false;
};

}  // namespace velmora
