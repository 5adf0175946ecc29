/*
 * Records a lap as poses at a fixed rate, gives the pose at any time between them, and packs the
 * lap into a checksummed file. The recorder takes frames at uneven spacing: Begin, then Sample
 * with growing lap times, then End, which hands over the poses and starts the next lap in the same
 * call. DecodeGhost reads the fields in the order EncodeGhost writes them, so the two must change
 * together.
 */
#include "replay/ghost_lap.h"

#include <algorithm>
#include <cmath>

#include "common/content_hash.h"
#include "replay/byte_io.h"
#include "replay/lap_records.h"
#include "replay/replay.h"
#include "world/car.h"

namespace velmora {

namespace {

constexpr std::string_view kMagic = "VELMORA GHOST\n";
constexpr uint32_t kVersion = 1;
// Seven floats of four bytes; the field lists in EncodeGhost and DecodeGhost must keep to the same
// seven.
constexpr uint64_t kPoseBytes = 7 * 4;
// Absorbs rounding when a frame falls on a sample time, and is tiny beside the 1/30 s between
// samples.
constexpr double kSameTime = 1e-6;  // s

TGhostPose Mix(const TGhostPose& a, const TGhostPose& b, float f) {
  const auto mix = [f](float x, float y) { return x + (y - x) * f; };
  return {mix(a.PosX, b.PosX), mix(a.PosY, b.PosY), mix(a.PosZ, b.PosZ), mix(a.DirX, b.DirX),
          mix(a.DirY, b.DirY), mix(a.DirZ, b.DirZ), mix(a.Speed, b.Speed)};
}

TGhostPose PoseOf(const TGameCar& car) {
  const glm::vec3 p = car.Root().Position();
  const glm::vec3 d = car.Root().Direction();
  return {p.x, p.y, p.z, d.x, d.y, d.z, static_cast<float>(car.FSpeed)};
}

}  // namespace

double TGhostLap::Duration() const {
  // The poses are fence posts: 31 of them at 30 Hz span 30 steps, which is 1 s.
  return Poses.empty() ? 0.0 : static_cast<double>(Poses.size() - 1) / kReplaySampleRate;
}

TGhostPose TGhostLap::PoseAt(double ATime) const {
  if (Poses.empty()) return {};
  // A NaN would pass through clamp and make the cast to an index undefined, so any time that is
  // not finite counts as 0. At 30 Hz, 0.05 s gives 1.5, halfway between poses 1 and 2.
  const double at = std::clamp(std::isfinite(ATime) ? ATime : 0.0, 0.0, Duration()) * kReplaySampleRate;
  const auto first = std::min(static_cast<size_t>(at), Poses.size() - 1);
  // At the last pose both indices are the same, so Mix returns that pose instead of reading past
  // the end.
  const size_t second = std::min(first + 1, Poses.size() - 1);
  return Mix(Poses[first], Poses[second], static_cast<float>(at - static_cast<double>(first)));
}

std::string EncodeGhost(const TGhostLap& AGhost) {
  TByteWriter w;
  w.Raw(kMagic);
  w.U32(kVersion);
  w.Text(AGhost.CourseHash);
  w.U8(static_cast<uint8_t>(AGhost.Body));
  w.I64(AGhost.LapMs);
  w.U16(kReplaySampleRate);
  // The count written is the shortened one, since DecodeGhost refuses more than kMaxGhostPoses.
  const size_t n = std::min(AGhost.Poses.size(), kMaxGhostPoses);
  w.U32(static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const TGhostPose& p = AGhost.Poses[i];
    for (const float v : {p.PosX, p.PosY, p.PosZ, p.DirX, p.DirY, p.DirZ, p.Speed}) w.F32(v);
  }
  AppendChecksum(w.Bytes());
  return std::move(w.Bytes());
}

TGhostLap DecodeGhost(std::string_view ABytes) {
  // Tested before the checksum, so a file of another kind is reported as that and not as damaged.
  if (ABytes.substr(0, kMagic.size()) != kMagic) throw TFileFormatError("it is not a ghost file");
  std::string_view body;
  if (!SplitChecksum(ABytes, body)) throw TFileFormatError("its checksum does not match: it is damaged or truncated");
  TByteReader in(body);
  in.Raw(kMagic.size());
  const uint32_t version = in.U32();
  if (version != kVersion) throw TFileFormatError("it is of version " + std::to_string(version) + ", not " + std::to_string(kVersion));
  TGhostLap g;
  g.CourseHash = in.Text(64);
  if (!IsContentHash(g.CourseHash)) throw TFileFormatError("its course hash is not one");
  g.Body = in.U8();
  if (g.Body < 1 || g.Body > 3) throw TFileFormatError("its body is unknown");
  g.LapMs = in.I64();
  if (g.LapMs <= 0) throw TFileFormatError("its lap time is not a time");
  if (in.U16() != kReplaySampleRate) throw TFileFormatError("its rate is not " + std::to_string(kReplaySampleRate) + " Hz");
  const uint32_t n = in.U32();
  if (n == 0 || n > kMaxGhostPoses) throw TFileFormatError("it holds " + std::to_string(n) + " poses");
  // Comes before the resize, so a count the file cannot back takes no memory.
  in.Expect(n, kPoseBytes, "poses");
  g.Poses.resize(n);
  for (TGhostPose& p : g.Poses) {
    for (float* v : {&p.PosX, &p.PosY, &p.PosZ, &p.DirX, &p.DirY, &p.DirZ, &p.Speed}) {
      *v = in.F32();
      if (!std::isfinite(*v)) throw TFileFormatError("a pose holds a number that is not finite");
    }
  }
  if (in.Left() != 0) throw TFileFormatError(std::to_string(in.Left()) + " bytes follow the poses");
  return g;
}

std::string GhostFileName(const std::string& AFolder, const std::string& ACourseHash, int ABody) {
  // The folder must already end in '/', as nothing is put between it and "ghosts/".
  if (AFolder.empty() || !IsContentHash(ACourseHash)) return "";
  return AFolder + "ghosts/" + ACourseHash + "-" + BodyName(ABody) + ".ghost";
}

void TGhostRecorder::Begin() {
  FPoses.clear();
  // A negative time means that no frame has been seen yet, so FLast is not to be mixed with.
  FLastTime = -1;
  FRecording = true;
}

void TGhostRecorder::Sample(const TGameCar& ACar, double ALapTime) {
  if (!FRecording) return;
  const TGhostPose now = PoseOf(ACar);
  // The number of poses held gives the next sample time, so a call adds none, one or several. With
  // 2 poses at 30 Hz and a frame at 0.1 s, it adds those for 0.067 s and 0.1 s.
  while (FPoses.size() < kMaxGhostPoses &&
         static_cast<double>(FPoses.size()) / kReplaySampleRate <= ALapTime + kSameTime) {
    const double at = static_cast<double>(FPoses.size()) / kReplaySampleRate;
    // The frame's pose is taken as it is when there is no earlier frame, when the sample falls on
    // this one, or when time has not moved on, which would make the divisor below zero or
    // negative. Otherwise a sample at 0.10 s between frames at 0.09 s and 0.11 s is an even mix.
    if (FLastTime < 0 || at >= ALapTime - kSameTime || ALapTime <= FLastTime) {
      FPoses.push_back(now);
    } else {
      FPoses.push_back(Mix(FLast, now, static_cast<float>((at - FLastTime) / (ALapTime - FLastTime))));
    }
  }
  if (FPoses.size() >= kMaxGhostPoses) FRecording = false;  // too long a lap to be a ghost
  FLast = now;
  FLastTime = ALapTime;
}

std::vector<TGhostPose> TGhostRecorder::End(const TGameCar& ACar, double ALapTime) {
  std::vector<TGhostPose> poses;
  if (FRecording) {
    Sample(ACar, ALapTime);
    // The last pose is the car on the line, however the lap's time falls between samples.
    if (!FPoses.empty() && static_cast<double>(FPoses.size() - 1) / kReplaySampleRate < ALapTime - kSameTime) {
      FPoses.push_back(PoseOf(ACar));
    }
    poses = std::move(FPoses);
  }
  // Runs even when nothing was being recorded, so a lap joined midway returns no poses but the
  // next one is recorded from the line.
  Begin();
  Sample(ACar, 0.0);
  return poses;
}

}  // namespace velmora
