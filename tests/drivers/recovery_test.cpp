// The way out of a standstill, situation by situation: when the driver backs out, which way
// it turns, when it tries the other side, when it gives up and is put back on the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/recovery.h"

namespace velmora {
namespace {

constexpr double kFrame = 1.0 / 60;  // s

// A stretch of frames in which the situation stays the same.
struct TPhase {
  double Seconds;
  double Closing = 0;        // units/s the car comes closer to the waypoint
  double ObstacleSide = 0;
  double LineSide = 0;
  bool Paused = false;
  bool ReachWaypoint = false;  // the waypoint is reached in the phase's first frame
};

struct TCase {
  const char* Name;
  std::vector<TPhase> Phases;
  TRecoveryOrder Order;  // the order of the last frame
  double Side;           // and its side (0 when it has none)
  bool PutBackSeen;      // some frame ordered the car put back
};

TEST(Recovery, TheWayOutOfAStandstillBySituation) {
  constexpr double stuck = TRecovery::kStuckAfter;
  constexpr double reverse = TRecovery::kReverseTime;
  constexpr double reAim = TRecovery::kReAimTime;
  const TCase cases[] = {
      {"headway: drive on", {{10, 50}}, TRecoveryOrder::Drive, 0, false},
      {"slow but steady headway is headway", {{10, 3}}, TRecoveryOrder::Drive, 0, false},
      {"held just short of the stall time", {{stuck - 0.1}}, TRecoveryOrder::Drive, 0, false},
      {"held by something on the right: back out, nose to the left", {{stuck + 0.1, 0, 1, 1}}, TRecoveryOrder::Reverse, -1, false},
      {"held by something on the left: nose to the right", {{stuck + 0.1, 0, -1, -1}}, TRecoveryOrder::Reverse, 1, false},
      // The fault this machine exists for: the aim dead ahead behind a post, nothing seen to
      // either side. It must still turn, toward the line.
      {"held, nothing seen: turn toward the line", {{stuck + 0.1, 0, 0, -1}}, TRecoveryOrder::Reverse, -1, false},
      {"held, nothing seen, on the line: turn anyway", {{stuck + 0.1}}, TRecoveryOrder::Reverse, 1, false},
      {"backed out: aim past on the same side", {{stuck + reverse + 0.1, 0, 1}}, TRecoveryOrder::ReAim, -1, false},
      {"past the obstacle: race on", {{stuck + reverse + 0.1, 0, 1}, {1.5, 60}}, TRecoveryOrder::Drive, 0, false},
      {"no headway past it: try the other side", {{stuck + reverse + reAim + 0.1, 0, 1}}, TRecoveryOrder::Reverse, 1, false},
      {"held again after a try that gained little: the other side",
       {{stuck + reverse + 0.1, 0, 1}, {reAim, 10}, {stuck + 0.2, 0, 1}},
       TRecoveryOrder::Reverse, 1, false},
      {"waiting on purpose is no standstill", {{10, 0, 1, 1, true}}, TRecoveryOrder::Drive, 0, false},
      {"a waypoint reached is headway", {{stuck - 0.2}, {stuck - 0.2, 0, 0, 0, false, true}}, TRecoveryOrder::Drive, 0, false},
      {"every try fails: put back on the line, then drive",
       {{stuck + 4 * (reverse + reAim) + 0.3, 0, 1}},
       TRecoveryOrder::Drive, 0, true},
      {"rocking to and fro, never closer than before: put back all the same",
       {{1, -30}, {1, 30}, {1, -30}, {1, 30}, {1, -30}, {1, 30}, {1, -30}, {1, 30},
        {1, -30}, {1, 30}, {1, -30}, {1, 30}, {1, -30}, {1, 30}, {1.2, -30}},
       TRecoveryOrder::Drive, 0, true},
      {"waiting on purpose, rocked by another car: not put back for a while",
       {{6, -5, 0, 0, true}, {6, 5, 0, 0, true}, {TRecovery::kGiveUpAfter - 12.5, -5, 0, 0, true}},
       TRecoveryOrder::Drive, 0, false},
      {"waiting on purpose for ever (a tangle of three): put back in the end",
       {{6, -5, 0, 0, true}, {6, 5, 0, 0, true}, {TRecovery::kGiveUpAfter - 11.5, -5, 0, 0, true}},
       TRecoveryOrder::Drive, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecovery recovery;
    double toGo = 1000;
    int target = 3;
    TRecoveryStep last;
    bool putBack = false;
    for (const TPhase& phase : c.Phases) {
      if (phase.ReachWaypoint) {
        ++target;
        toGo = 1000;
      }
      for (int frame = 0; frame < static_cast<int>(phase.Seconds / kFrame + 0.5); ++frame) {
        toGo -= phase.Closing * kFrame;
        last = recovery.Step({kFrame, target, toGo, phase.ObstacleSide, phase.LineSide, phase.Paused});
        putBack = putBack || last.Order == TRecoveryOrder::PutBack;
      }
    }
    EXPECT_EQ(static_cast<int>(last.Order), static_cast<int>(c.Order));
    if (c.Order != TRecoveryOrder::Drive) EXPECT_EQ(last.Side, c.Side);
    EXPECT_EQ(putBack, c.PutBackSeen);
  }
}

}  // namespace
}  // namespace velmora
