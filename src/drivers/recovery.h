#pragma once
#include <cstdint>

namespace velmora {

// How a driver gets its car out of wherever it stopped making headway: drive on; once
// blocked, back out while turning the nose away from what holds it; then aim past it on
// that side. A try that gains nothing tries the other side, and a car that still gains
// nothing is put back on the racing line.
enum class TRecoveryState : uint8_t { Drive, Reverse, ReAim };

// What the driver sees of its headway each frame.
struct TRecoveryInput {
  double DeltaTime = 0;    // s
  int32_t Target = 0;      // the waypoint due
  double ToGo = 0;         // units along the racing line to it
  double ObstacleSide = 0;  // where what holds the car lies: -1 left, 1 right, 0 not known
  double LineSide = 0;     // where the racing line lies: -1 left, 1 right, 0 on it
  bool Paused = false;     // the car waits on purpose (for another car): no headway is due
};

enum class TRecoveryOrder : uint8_t {
  Drive,    // race as usual
  Reverse,  // back out, turning the nose to Side
  ReAim,    // drive on, aiming past the obstacle on Side
  PutBack,  // set the car back on the racing line
};

struct TRecoveryStep {
  TRecoveryOrder Order = TRecoveryOrder::Drive;
  double Side = 0;  // -1 left, 1 right
};

class TRecovery {
 public:
  static constexpr double kStuckAfter = 1.5;     // s without headway before backing out
  static constexpr double kReverseTime = 0.6;    // s of backing out
  static constexpr double kReAimTime = 2.5;      // s to gain headway past the obstacle
  static constexpr double kMovingWithin = 0.5;   // s since the last headway of a car still gaining
  static constexpr double kHeadwayStep = 2.0;    // units closer that count as headway
  static constexpr double kClearDistance = 40.0;  // units of headway after which a try has worked
  static constexpr int kTriesBeforePutBack = 4;  // tries at backing out, both sides in turn
  static constexpr double kPutBackAfter = 14.0;  // s without headway, whatever the tries
  // s without headway, waiting on purpose included: a tangle of three cars, each waiting for
  // another, parts no other way.
  static constexpr double kGiveUpAfter = 17.0;

  TRecoveryStep Step(const TRecoveryInput& AInput);

  TRecoveryState State() const { return FState; }
  int Tries() const { return FTries; }
  double Side() const { return FSide; }
  void Reset() { *this = TRecovery(); }
  // Back to driving as usual with no tries made, still counting the time since the last
  // headway (a car set waiting again and again must not wait for ever).
  void Restart() {
    const TRecovery kept = *this;
    Reset();
    FTarget = kept.FTarget;
    FBest = kept.FBest;
    FWithoutHeadway = kept.FWithoutHeadway;
  }

 private:
  void StartReversing(double ASide);

  TRecoveryState FState = TRecoveryState::Drive;
  int32_t FTarget = -1;
  double FBest = 0;          // units: the least still to go since the last headway
  double FSinceHeadway = 0;  // s, not counting waits on purpose
  double FWithoutHeadway = 0;  // s, waits on purpose too
  double FStalled = 0;       // s without headway while driving as usual
  double FTimer = 0;         // s left of backing out or re-aiming
  double FSide = 0;
  double FGained = 0;        // units of headway since the last try
  int FTries = 0;
};

}  // namespace velmora
