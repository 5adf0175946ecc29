#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/clock.h"

namespace velmora {

class TTimerList;

// A timer that behaves like a window timer, but is driven by polling instead of a message queue:
// Poll() runs OnTimer at most once per call, as soon as Interval ms have passed since the current
// period started, and then starts the next period at that moment. A timer that was not polled
// for several periods fires once, not once per missed period, so a slow frame never causes a
// burst of catch-up events.
//
// Enabling a disabled timer, or changing its interval, restarts the period at "now". The
// handler may change Enabled, Interval or OnTimer of its own timer or of any other timer.
//
// Polling never allocates. A handler must not destroy its own timer.
class TTimer {
public:
  // interval in ms. The defaults match the usual window timer: one second, enabled.
  explicit TTimer(const IClock& clock, uint32_t interval = 1000, bool enabled = true);
  ~TTimer();

  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  // ms; 0 keeps the timer from ever firing.
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t interval);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);

  const std::function<void()>& OnTimer() const { return FOnTimer; }
  void SetOnTimer(std::function<void()> handler);

  // Runs OnTimer if the period is over; returns whether it ran.
  bool Poll();
  // ms until Poll would run OnTimer (0: it would now); nothing when it never would.
  std::optional<uint32_t> MsUntilDue() const;

private:
  friend class TTimerList;

  void FinishFiring();

  const IClock& FClock;
  uint32_t FInterval;  // ms
  bool FEnabled;
  uint32_t FPeriodStart;  // tick count (ms) at which the current period began
  std::function<void()> FOnTimer;
  // A handler that replaces itself cannot be overwritten while it runs; the replacement waits
  // here until it returns.
  std::function<void()> FPendingOnTimer;
  bool FHasPendingOnTimer = false;
  bool FFiring = false;
  TTimerList* FList = nullptr;
};

// The timers of one window, polled together once per pass of the game loop in registration order.
// The list does not own its timers; a timer that is destroyed leaves its list by itself.
class TTimerList {
public:
  TTimerList() = default;
  ~TTimerList();

  TTimerList(const TTimerList&) = delete;
  TTimerList& operator=(const TTimerList&) = delete;

  // Appends the timer; a timer belongs to at most one list, so it leaves any other list first.
  void Add(TTimer& timer);
  void Remove(TTimer& timer);
  std::size_t Count() const { return FCount; }

  // Polls every timer once. Handlers may add or remove timers while this runs; a timer added
  // during the pass is polled in the same pass.
  void PollAll();
  // ms until the first of the timers is due (0: one is due now); nothing when none ever is.
  // A loop with nothing else to do may sleep that long.
  std::optional<uint32_t> MsUntilNextDue() const;

private:
  void FinishPass();

  std::vector<TTimer*> FTimers;  // removed entries become null while a pass is running
  std::size_t FCount = 0;
  bool FPolling = false;
  bool FHasHoles = false;
};

}  // namespace velmora
