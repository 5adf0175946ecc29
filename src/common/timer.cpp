#include "common/timer.h"

#include <algorithm>
#include <utility>

namespace velmora {

TTimer::TTimer(const IClock& clock, uint32_t interval, bool enabled)
    : FClock(clock), FInterval(interval), FEnabled(enabled), FPeriodStart(clock.TickCount()) {}

TTimer::~TTimer() {
  if (FList != nullptr) {
    FList->Remove(*this);
  }
}

void TTimer::SetInterval(uint32_t interval) {
  if (interval == FInterval) {
    return;
  }
  FInterval = interval;
  FPeriodStart = FClock.TickCount();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) {
    return;
  }
  FEnabled = enabled;
  if (enabled) {
    FPeriodStart = FClock.TickCount();
  }
}

void TTimer::SetOnTimer(std::function<void()> handler) {
  if (FFiring) {
    FPendingOnTimer = std::move(handler);
    FHasPendingOnTimer = true;
    return;
  }
  FOnTimer = std::move(handler);
}

bool TTimer::Poll() {
  if (!FEnabled || FInterval == 0 || !FOnTimer || FFiring) {
    return false;
  }
  const uint32_t now = FClock.TickCount();
  // Unsigned subtraction keeps working across the 32-bit wrap of the tick count.
  if (now - FPeriodStart < FInterval) {
    return false;
  }
  // The next period starts before the handler runs, so that a handler which restarts the
  // timer (new interval, off and on again) gets exactly the period it asked for.
  FPeriodStart = now;
  // Restores the timer even when the handler throws, so that it keeps working afterwards.
  struct TFiringScope {
    TTimer& Timer;
    ~TFiringScope() { Timer.FinishFiring(); }
  };
  FFiring = true;
  const TFiringScope scope{*this};
  FOnTimer();
  return true;
}

std::optional<uint32_t> TTimer::MsUntilDue() const {
  if (!FEnabled || FInterval == 0 || !FOnTimer) return std::nullopt;
  const uint32_t elapsed = FClock.TickCount() - FPeriodStart;
  return elapsed >= FInterval ? 0 : FInterval - elapsed;
}

void TTimer::FinishFiring() {
  FFiring = false;
  if (FHasPendingOnTimer) {
    FOnTimer = std::move(FPendingOnTimer);
    FPendingOnTimer = nullptr;
    FHasPendingOnTimer = false;
  }
}

TTimerList::~TTimerList() {
  for (TTimer* const timer : FTimers) {
    if (timer != nullptr) {
      timer->FList = nullptr;
    }
  }
}

void TTimerList::Add(TTimer& timer) {
  if (timer.FList == this) {
    return;
  }
  if (timer.FList != nullptr) {
    timer.FList->Remove(timer);
  }
  FTimers.push_back(&timer);
  timer.FList = this;
  ++FCount;
}

void TTimerList::Remove(TTimer& timer) {
  if (timer.FList != this) {
    return;
  }
  const auto it = std::find(FTimers.begin(), FTimers.end(), &timer);
  if (it != FTimers.end()) {
    if (FPolling) {
      // Erasing would shift the entries under the running pass; compact when it ends.
      *it = nullptr;
      FHasHoles = true;
    } else {
      FTimers.erase(it);
    }
  }
  timer.FList = nullptr;
  --FCount;
}

void TTimerList::PollAll() {
  if (FPolling) {
    return;  // a handler that polls the list again would fire timers inside their own handlers
  }
  // Ends the pass even when a handler throws, so that the list keeps working afterwards.
  struct TPassScope {
    TTimerList& List;
    ~TPassScope() { List.FinishPass(); }
  };
  FPolling = true;
  const TPassScope scope{*this};
  // Indexing rather than iterators: handlers may append timers, which can move the storage.
  for (std::size_t i = 0; i < FTimers.size(); ++i) {
    if (TTimer* const timer = FTimers[i]) {
      timer->Poll();
    }
  }
}

void TTimerList::FinishPass() {
  FPolling = false;
  if (FHasHoles) {
    std::erase(FTimers, nullptr);
    FHasHoles = false;
  }
}

std::optional<uint32_t> TTimerList::MsUntilNextDue() const {
  std::optional<uint32_t> soonest;
  for (const TTimer* const timer : FTimers) {
    if (timer == nullptr) continue;
    const std::optional<uint32_t> due = timer->MsUntilDue();
    if (due && (!soonest || *due < *soonest)) soonest = due;
  }
  return soonest;
}

}  // namespace velmora
