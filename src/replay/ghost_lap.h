#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class TGameCar;

// Where the car was at one sample of the lap.
struct TGhostPose {
  float PosX = 0, PosY = 0, PosZ = 0;
  float DirX = 0, DirY = 0, DirZ = 1;
  float Speed = 0;  // units/s
};

// The best lap of a body on a course, as the car drove it: a pose every 1/30 s from the goal
// line to the goal line.
struct TGhostLap {
  std::string CourseHash;
  int32_t Body = 1;     // the world's body code
  int64_t LapMs = 0;
  std::vector<TGhostPose> Poses;  // Poses[i] at i / kReplaySampleRate s into the lap

  // s from the first pose to the last.
  double Duration() const;
  // The pose at ATime s into the lap, interpolated; clamped to the lap's ends.
  TGhostPose PoseAt(double ATime) const;
};

// The most a ghost lap holds: half an hour of driving.
constexpr size_t kMaxGhostPoses = 30 * 60 * 30;
// The most a ghost file takes: its header and every pose.
constexpr size_t kMaxGhostBytes = kMaxGhostPoses * 28 + 4096;

// A magic line with the version, the course hash, body, lap time, the poses, then the
// ContentHash of all that.
std::string EncodeGhost(const TGhostLap& AGhost);
// Throws TFileFormatError (replay/byte_io.h) saying what is wrong.
TGhostLap DecodeGhost(std::string_view ABytes);

// ghosts/<course-hash>-<body>.ghost under the player's folder; "" when there is none.
std::string GhostFileName(const std::string& AFolder, const std::string& ACourseHash, int ABody);

// Records one car's lap as it is driven: fed once a frame with the time into the lap, it keeps
// a pose at every sample time, interpolated between the frames around it.
class TGhostRecorder {
 public:
  void Begin();
  void Sample(const TGameCar& ACar, double ALapTime);
  // The lap just ended at ALapTime with the car where it is: its poses, and a fresh start.
  std::vector<TGhostPose> End(const TGameCar& ACar, double ALapTime);
  bool Recording() const { return FRecording; }

 private:
  std::vector<TGhostPose> FPoses;
  TGhostPose FLast;
  double FLastTime = -1;
  bool FRecording = false;
};

}  // namespace velmora
