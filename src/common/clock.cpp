#include "common/clock.h"

#include <cmath>
#include <ctime>

namespace velmora {

namespace {

constexpr int64_t NanosecondsPerMillisecond = 1'000'000;
constexpr double NanosecondsPerSecond = 1e9;
// Larger steps (s) would overflow the nanosecond counter; no test needs more than a few years.
constexpr double MaxStepSeconds = 1e9;

timespec MonotonicNow() {
  timespec now{};
  // CLOCK_MONOTONIC cannot fail on Linux with a valid pointer.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

}  // namespace

uint32_t TSystemClock::TickCount() const {
  const timespec now = MonotonicNow();
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                      static_cast<uint64_t>(now.tv_nsec) / NanosecondsPerMillisecond;
  // Keeping only the low 32 bits gives the same wrap-around as the Windows tick count.
  return static_cast<uint32_t>(ms);
}

double TSystemClock::Seconds() const {
  const timespec now = MonotonicNow();
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / NanosecondsPerSecond;
}

IClock& SystemClock() {
  static TSystemClock clock;
  return clock;
}

TManualClock::TManualClock(uint32_t startTicks)
    : FNanoseconds(static_cast<int64_t>(startTicks) * NanosecondsPerMillisecond) {}

void TManualClock::Advance(uint32_t ms) {
  FNanoseconds += static_cast<int64_t>(ms) * NanosecondsPerMillisecond;
}

void TManualClock::AdvanceSeconds(double s) {
  if (!std::isfinite(s) || s <= 0.0 || s > MaxStepSeconds) {
    return;
  }
  FNanoseconds += std::llround(s * NanosecondsPerSecond);
}

void TManualClock::SetTickCount(uint32_t ticks) {
  FNanoseconds = static_cast<int64_t>(ticks) * NanosecondsPerMillisecond;
}

uint32_t TManualClock::TickCount() const {
  return static_cast<uint32_t>(static_cast<uint64_t>(FNanoseconds / NanosecondsPerMillisecond));
}

double TManualClock::Seconds() const {
  return static_cast<double>(FNanoseconds) / NanosecondsPerSecond;
}

}  // namespace velmora
