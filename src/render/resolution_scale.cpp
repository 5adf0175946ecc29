#include "render/resolution_scale.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr float kOverShare = 0.9f;   // of the budget: a frame past it counts as over
constexpr int kOverToLower = 3;      // frames over among the last TAutoScale::kWindow
constexpr float kRoomShare = 0.75f;  // of the budget: a frame one step up must stay under it
constexpr int kBounceFrames = 120;   // a lowering this soon after a raise counts as a bounce
constexpr int kLastStep = static_cast<int>(kAutoViewScales.size()) - 1;

TAutoScale MovedTo(const TAutoScale& from, const int step) {
  TAutoScale moved;
  moved.Step = step;
  moved.CalmNeeded = from.CalmNeeded;
  // A lowering ends the raise before it: only a raise that stands can prove itself.
  moved.SinceRaise = step < from.Step ? 0 : -1;
  return moved;
}
}  // namespace

TAutoScale NextAutoScale(const TAutoScale& auto_, const double frameSeconds, const double budgetSeconds) {
  TAutoScale next = auto_;
  if (!(budgetSeconds > 0.0) || !(frameSeconds >= 0.0)) return next;
  const float share = static_cast<float>(frameSeconds / budgetSeconds);
  next.Recent[static_cast<size_t>(next.Seen % TAutoScale::kWindow)] = share;
  ++next.Seen;
  if (next.SinceRaise >= 0) ++next.SinceRaise;
  // A raise that held for long enough was right: the next one need not wait as long.
  if (next.SinceRaise > TAutoScale::kCalmMost) next.CalmNeeded = TAutoScale::kCalmBase;

  const int judged = std::min(next.Seen, TAutoScale::kWindow);
  const int over = static_cast<int>(
      std::count_if(next.Recent.begin(), next.Recent.begin() + judged, [](float s) { return s > kOverShare; }));
  if (next.Step < kLastStep && next.Seen >= TAutoScale::kSettle && over >= kOverToLower) {
    TAutoScale lowered = MovedTo(next, next.Step + 1);
    if (next.SinceRaise >= 0 && next.SinceRaise <= kBounceFrames) {
      lowered.CalmNeeded = std::min(next.CalmNeeded * 2, TAutoScale::kCalmMost);
    }
    return lowered;
  }

  if (next.Step > 0) {
    // The view's cost goes with its pixels: the square of the scale.
    const float ratio = kAutoViewScales[static_cast<size_t>(next.Step - 1)] / next.Scale();
    next.Calm = share * ratio * ratio < kRoomShare ? next.Calm + 1 : 0;
    if (next.Calm >= next.CalmNeeded) return MovedTo(next, next.Step - 1);
  }
  return next;
}

}  // namespace velmora
