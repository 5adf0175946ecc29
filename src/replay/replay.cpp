/*
 * Looks up a recorded race at an arbitrary time. StateAt turns the time into a position in the
 * flat array of car states, with Duration as its upper bound, and has MixCarStates blend the two
 * samples around it. The replay itself is not changed by any of this.
 */
#include "replay/replay.h"

#include <algorithm>
#include <cmath>

namespace velmora {

TCarState MixCarStates(const TCarState& a, const TCarState& b, float f) {
  TCarState s = a;
  const auto mix = [f](float x, float y) { return x + (y - x) * f; };
  s.PosX = mix(a.PosX, b.PosX);
  s.PosY = mix(a.PosY, b.PosY);
  s.PosZ = mix(a.PosZ, b.PosZ);
  s.DirX = mix(a.DirX, b.DirX);
  s.DirY = mix(a.DirY, b.DirY);
  s.DirZ = mix(a.DirZ, b.DirZ);
  s.Speed = mix(a.Speed, b.Speed);
  return s;
}


double TReplay::Duration() const {
  const size_t frames = FrameCount();
  // N frames span N - 1 intervals: 31 frames at 30 Hz last 1.0 s.
  return frames == 0 ? 0.0 : static_cast<double>(frames - 1) / kReplaySampleRate;
}

TCarState TReplay::StateAt(size_t ACar, double ATime) const {
  const size_t frames = FrameCount();
  if (frames == 0 || ACar >= Cars.size()) return {};
  // A time that is not finite counts as 0, since clamp would let a NaN through to the cast below.
  const double at = std::clamp(std::isfinite(ATime) ? ATime : 0.0, 0.0, Duration()) * kReplaySampleRate;
  const auto first = std::min(static_cast<size_t>(at), frames - 1);
  const size_t second = std::min(first + 1, frames - 1);
  const auto f = static_cast<float>(at - static_cast<double>(first));
  // At 0.05 s, at is 1.5, so frames 1 and 2 are mixed half and half; with two cars, car 1 is read
  // from States[3] and States[5].
  const TCarState& a = States[first * Cars.size() + ACar];
  if (f <= 0.0f || second == first) return a;
  const TCarState& b = States[second * Cars.size() + ACar];
  return MixCarStates(a, b, f);
}

std::string TReplay::Fact(const std::string& AKey) const {
  for (const auto& [key, value] : Facts) {
    if (key == AKey) return value;
  }
  return "";
}

int TReplay::CarIndex(int32_t ACarID) const {
  for (size_t i = 0; i < Cars.size(); ++i) {
    if (Cars[i].CarID == ACarID) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace velmora
