#pragma once

namespace velmora {

// Spaces frames at least one period apart, for a display whose driver does not wait for the
// refresh itself. A frame that comes late is not made up for later: the next one is simply
// due one period after it.
class TFramePacer {
 public:
  // periodSeconds <= 0: no cap, Delay is always 0.
  explicit TFramePacer(double periodSeconds = 0.0) : FPeriod(periodSeconds) {}

  void SetPeriod(double periodSeconds) { FPeriod = periodSeconds; }
  double Period() const { return FPeriod; }

  // Seconds to wait at time `now` (s, any steady clock) before the next frame may start; the
  // frame is then taken to start when the wait ends.
  double Delay(double now);

 private:
  double FPeriod;          // s
  double FNext = 0.0;      // s: the earliest start of the next frame
  bool FStarted = false;
};

}  // namespace velmora
