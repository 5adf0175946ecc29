#include "common/timer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/allocation_counter.h"

namespace velmora {
namespace {

class TimerTest : public ::testing::Test {
protected:
  // Polls and reports whether the handler ran, checking that Poll() said the same.
  bool Fired(TTimer& timer) {
    const int before = FFirings;
    const bool polled = timer.Poll();
    EXPECT_EQ(polled, FFirings != before);
    return FFirings != before;
  }

  void Count(TTimer& timer) {
    timer.SetOnTimer([this] { ++FFirings; });
  }

  TManualClock FClock{1000};
  int FFirings = 0;
};

TEST_F(TimerTest, FiresOnceTheIntervalHasPassedAndStartsTheNextPeriodThen) {
  TTimer timer(FClock, 100);
  Count(timer);
  FClock.Advance(99);
  EXPECT_FALSE(Fired(timer));
  FClock.Advance(1);
  EXPECT_TRUE(Fired(timer));
  EXPECT_FALSE(Fired(timer));  // at most once per period, however often it is polled

  // Five missed periods coalesce into one firing, and the next period counts from that firing.
  FClock.Advance(550);
  EXPECT_TRUE(Fired(timer));
  EXPECT_FALSE(Fired(timer));
  FClock.Advance(99);
  EXPECT_FALSE(Fired(timer));
  FClock.Advance(1);
  EXPECT_TRUE(Fired(timer));
  EXPECT_EQ(FFirings, 3);
}

TEST_F(TimerTest, KeepsTimeAcrossTheTickCountWrap) {
  FClock.SetTickCount(0xFFFFFFC0u);
  TTimer timer(FClock, 100);
  Count(timer);
  FClock.Advance(99);
  EXPECT_FALSE(Fired(timer));
  FClock.Advance(1);
  EXPECT_TRUE(Fired(timer));
  EXPECT_LT(FClock.TickCount(), 100u);
}

// What restarts a period and what does not, each checked 60 ms into a 100 ms period.
struct TRestartCase {
  const char* Name;
  void (*Change)(TTimer&);
  uint32_t MsUntilFiring;  // after the change
};

const std::array<TRestartCase, 5> RestartCases{{
    {"EnablingAnEnabledTimer", [](TTimer& t) { t.SetEnabled(true); }, 40},
    {"SettingTheSameInterval", [](TTimer& t) { t.SetInterval(100); }, 40},
    {"ChangingTheInterval", [](TTimer& t) { t.SetInterval(50); }, 50},
    {"ReEnabling", [](TTimer& t) { t.SetEnabled(false); t.SetEnabled(true); }, 100},
    {"ReplacingTheHandler", [](TTimer& t) { t.SetOnTimer(t.OnTimer()); }, 40},
}};

TEST_F(TimerTest, OnlyEnablingOrANewIntervalRestartsThePeriod) {
  for (const TRestartCase& test : RestartCases) {
    SCOPED_TRACE(test.Name);
    TTimer timer(FClock, 100);
    Count(timer);
    FClock.Advance(60);
    test.Change(timer);
    FClock.Advance(test.MsUntilFiring - 1);
    EXPECT_FALSE(Fired(timer));
    FClock.Advance(1);
    EXPECT_TRUE(Fired(timer));
  }
}

TEST_F(TimerTest, NeverFiresWhenDisabledWithoutIntervalOrWithoutHandler) {
  TTimer disabled(FClock, 100, false);
  Count(disabled);
  TTimer zeroInterval(FClock, 0);
  Count(zeroInterval);
  TTimer noHandler(FClock, 100);
  FClock.Advance(10000);
  EXPECT_FALSE(Fired(disabled));
  EXPECT_FALSE(Fired(zeroInterval));
  EXPECT_FALSE(noHandler.Poll());

  // A timer enabled after a long time off waits a whole period instead of firing at once.
  disabled.SetEnabled(true);
  EXPECT_FALSE(Fired(disabled));
  FClock.Advance(100);
  EXPECT_TRUE(Fired(disabled));
}

TEST_F(TimerTest, HandlerMayChangeItsOwnTimer) {
  TTimer once(FClock, 100);
  once.SetOnTimer([&] {
    ++FFirings;
    once.SetEnabled(false);
  });
  TTimer slower(FClock, 100);
  std::vector<uint32_t> slowerTimes;
  slower.SetOnTimer([&] {
    slowerTimes.push_back(FClock.TickCount());
    slower.SetInterval(slower.Interval() * 2);
  });

  for (int step = 0; step < 1000; ++step) {
    FClock.Advance(1);
    once.Poll();
    slower.Poll();
  }
  EXPECT_EQ(FFirings, 1);
  EXPECT_FALSE(once.Enabled());
  // 100 ms, then 200 ms after that, then 400 ms: each new interval counts from its firing.
  EXPECT_EQ(slowerTimes, (std::vector<uint32_t>{1100, 1300, 1700}));
}

TEST_F(TimerTest, HandlerMayReplaceItselfWhileRunning) {
  TTimer timer(FClock, 10);
  std::vector<std::string> calls;
  const std::string longText(200, 'x');  // captured by value, so freeing the lambda early shows
  timer.SetOnTimer([&, longText] {
    timer.SetOnTimer([&] { calls.push_back("second"); });
    calls.push_back(longText.substr(0, 5));
  });
  FClock.Advance(10);
  timer.Poll();
  FClock.Advance(10);
  timer.Poll();
  EXPECT_EQ(calls, (std::vector<std::string>{"xxxxx", "second"}));
}

TEST_F(TimerTest, KeepsWorkingAfterTheHandlerThrew) {
  TTimer timer(FClock, 10);
  timer.SetOnTimer([&] {
    ++FFirings;
    throw std::runtime_error("handler failed");
  });
  FClock.Advance(10);
  EXPECT_THROW(timer.Poll(), std::runtime_error);
  EXPECT_FALSE(timer.Poll());  // the period restarted even though the handler threw
  FClock.Advance(10);
  EXPECT_THROW(timer.Poll(), std::runtime_error);
  EXPECT_EQ(FFirings, 2);
}

class TimerListTest : public TimerTest {
protected:
  void Record(TTimer& timer, const std::string& name) {
    timer.SetOnTimer([this, name] { FOrder.push_back(name); });
  }

  std::vector<std::string> FOrder;
};

TEST_F(TimerListTest, PollsInRegistrationOrder) {
  TTimer first(FClock, 10);
  TTimer second(FClock, 10);
  TTimer third(FClock, 10);
  Record(first, "first");
  Record(second, "second");
  Record(third, "third");
  TTimerList list;
  list.Add(third);
  list.Add(first);
  list.Add(second);
  list.Add(first);  // already there: stays where it was
  EXPECT_EQ(list.Count(), 3u);

  FClock.Advance(10);
  list.PollAll();
  EXPECT_EQ(FOrder, (std::vector<std::string>{"third", "first", "second"}));
}

TEST_F(TimerListTest, HandlerChangesToLaterTimersTakeEffectInTheSamePass) {
  TTimer controller(FClock, 10);
  TTimer due(FClock, 10);
  TTimer sleeping(FClock, 10, false);
  Record(due, "due");
  Record(sleeping, "sleeping");
  controller.SetOnTimer([&] {
    FOrder.push_back("controller");
    due.SetEnabled(false);
    sleeping.SetEnabled(true);
  });
  TTimerList list;
  list.Add(controller);
  list.Add(due);
  list.Add(sleeping);

  FClock.Advance(10);
  list.PollAll();
  // "due" was switched off before its turn, "sleeping" switched on and starts a fresh period.
  EXPECT_EQ(FOrder, (std::vector<std::string>{"controller"}));
  FClock.Advance(10);
  list.PollAll();
  EXPECT_EQ(FOrder, (std::vector<std::string>{"controller", "controller", "sleeping"}));
}

TEST_F(TimerListTest, TimersMayLeaveOrDieDuringAPass) {
  auto doomed = std::make_unique<TTimer>(FClock, 10);
  TTimer leaving(FClock, 10);
  TTimer killer(FClock, 10);
  TTimer last(FClock, 10);
  Record(*doomed, "doomed");
  Record(leaving, "leaving");
  Record(last, "last");
  TTimerList list;
  killer.SetOnTimer([&] {
    FOrder.push_back("killer");
    list.Remove(leaving);
    doomed.reset();
  });
  list.Add(killer);
  list.Add(leaving);
  list.Add(*doomed);
  list.Add(last);

  FClock.Advance(10);
  list.PollAll();
  EXPECT_EQ(FOrder, (std::vector<std::string>{"killer", "last"}));
  EXPECT_EQ(list.Count(), 2u);

  FOrder.clear();
  FClock.Advance(10);
  list.PollAll();
  EXPECT_EQ(FOrder, (std::vector<std::string>{"killer", "last"}));
}

TEST_F(TimerListTest, TimerOutlivingItsListIsSafe) {
  TTimer timer(FClock, 10);
  {
    TTimerList list;
    list.Add(timer);
  }
  TTimerList other;
  other.Add(timer);  // no dangling link to the dead list
  EXPECT_EQ(other.Count(), 1u);
}

// A loop with nothing to draw sleeps until the next timer is due: too long and a timer fires
// late, too short and the loop spins.
TEST_F(TimerListTest, TheSoonestTimerThatCanFireSetsTheWait) {
  TTimer slow(FClock, 1000);
  TTimer fast(FClock, 100);
  TTimer off(FClock, 10, false);
  TTimer silent(FClock, 10);  // no handler: never fires
  Count(slow);
  Count(fast);
  Count(off);
  TTimerList list;
  EXPECT_EQ(list.MsUntilNextDue(), std::nullopt);
  for (TTimer* timer : {&slow, &off, &silent}) list.Add(*timer);
  EXPECT_EQ(list.MsUntilNextDue(), 1000u);
  list.Add(fast);
  FClock.Advance(30);
  EXPECT_EQ(list.MsUntilNextDue(), 70u);
  FClock.Advance(500);  // overdue: no wait at all, never a wrapped-round one
  EXPECT_EQ(list.MsUntilNextDue(), 0u);
  list.PollAll();
  EXPECT_EQ(list.MsUntilNextDue(), 100u);
  list.Remove(fast);
  EXPECT_EQ(list.MsUntilNextDue(), 470u);
  FClock.SetTickCount(0xFFFFFFF0u);  // across the tick count's wrap
  slow.SetInterval(40);
  FClock.Advance(32);
  EXPECT_EQ(list.MsUntilNextDue(), 8u);
}

TEST_F(TimerListTest, PollingDoesNotAllocate) {
  // A capture too big for std::function's small buffer: copying the handler would allocate.
  const std::array<int, 32> payload{};
  int firings = 0;
  std::vector<std::unique_ptr<TTimer>> timers;
  TTimerList list;
  for (uint32_t interval : {1u, 7u, 16u}) {
    timers.push_back(std::make_unique<TTimer>(FClock, interval));
    timers.back()->SetOnTimer([payload, &firings] { firings += payload[0] + 1; });
    list.Add(*timers.back());
  }

  const velmora::tests::TAllocationCounter allocations;
  for (int pass = 0; pass < 200; ++pass) {
    FClock.Advance(1);
    list.PollAll();
  }
  EXPECT_EQ(allocations.Count(), 0u);
  EXPECT_EQ(firings, 200 + 200 / 7 + 200 / 16);
}

}  // namespace
}  // namespace velmora
