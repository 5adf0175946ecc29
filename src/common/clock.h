#pragma once

#include <cstdint>

namespace velmora {

// Where game code gets its time from. Everything that depends on time takes an IClock so that
// tests can drive it with a TManualClock instead of waiting for the real one.
class IClock {
public:
  virtual ~IClock() = default;

  // Milliseconds since the system started, as an unsigned 32-bit count that wraps after about
  // 49.7 days; compare two readings by unsigned subtraction, never with '<'.
  virtual uint32_t TickCount() const = 0;

  // High-resolution time in seconds (arbitrary origin) for frame timing; never wraps.
  virtual double Seconds() const = 0;
};

// The real clock, read from CLOCK_MONOTONIC so that wall-clock adjustments never make a lap
// time jump.
class TSystemClock final : public IClock {
public:
  uint32_t TickCount() const override;
  double Seconds() const override;
};

// The clock the running game uses.
IClock& SystemClock();

// A clock that moves only when told to. Both readings come from one nanosecond counter, so
// they always agree: Seconds() == TickCount() / 1000 as long as only whole milliseconds are
// added, and AdvanceSeconds() adds finer steps whose whole milliseconds show up in TickCount().
class TManualClock final : public IClock {
public:
  explicit TManualClock(uint32_t startTicks = 0);

  // Moves both readings forward by ms milliseconds; the tick count wraps like the real one.
  void Advance(uint32_t ms);
  // Moves both readings forward by s seconds; negative or non-finite steps are ignored because
  // a clock never runs backwards.
  void AdvanceSeconds(double s);
  // Jumps to the given tick count, e.g. just before the 32-bit wrap; Seconds() becomes
  // ticks / 1000.
  void SetTickCount(uint32_t ticks);

  uint32_t TickCount() const override;
  double Seconds() const override;

private:
  int64_t FNanoseconds;  // ns since this clock's origin
};

}  // namespace velmora
