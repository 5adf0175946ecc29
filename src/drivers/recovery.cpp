#include "drivers/recovery.h"

namespace velmora {

void TRecovery::StartReversing(double ASide) {
  FState = TRecoveryState::Reverse;
  FSide = ASide;
  FTimer = kReverseTime;
  FGained = 0;
  FStalled = 0;
  ++FTries;
}

TRecoveryStep TRecovery::Step(const TRecoveryInput& AInput) {
  const double dt = AInput.DeltaTime;
  // Headway is coming closer to the waypoint due than ever before: backing out and coming
  // back again, to and fro, is none.
  bool headway = false;
  if (AInput.Target != FTarget) {
    FTarget = AInput.Target;
    FBest = AInput.ToGo;
    headway = true;
    FGained += kClearDistance;  // a waypoint reached is headway enough
  } else if (AInput.ToGo < FBest - kHeadwayStep) {
    FGained += FBest - AInput.ToGo;
    FBest = AInput.ToGo;
    headway = true;
  }
  if (headway) {
    FSinceHeadway = 0;
    FWithoutHeadway = 0;
    FStalled = 0;
    if (FGained >= kClearDistance) FTries = 0;
  } else {
    FWithoutHeadway += dt;
    // Waiting on purpose (for another car) is no standstill, for a while.
    if (!AInput.Paused) {
      FSinceHeadway += dt;
      FStalled += dt;
    }
  }

  const bool lastTryFailed = FTries >= kTriesBeforePutBack && FState == TRecoveryState::ReAim && FTimer - dt <= 0 &&
                             FSinceHeadway >= kMovingWithin;
  if (FSinceHeadway >= kPutBackAfter || FWithoutHeadway >= kGiveUpAfter || lastTryFailed) {
    const int32_t target = FTarget;
    const double best = FBest;
    Reset();
    FTarget = target;
    FBest = best;
    return {TRecoveryOrder::PutBack, 0};
  }

  switch (FState) {
    case TRecoveryState::Drive:
      if (FStalled >= kStuckAfter) {
        // Away from what holds the car; not knowing what, toward the line; and after a try
        // that got nowhere, the other way than last time.
        double side = AInput.ObstacleSide != 0 ? -AInput.ObstacleSide : AInput.LineSide;
        if (FTries > 0 && FSide != 0) side = -FSide;
        StartReversing(side != 0 ? side : 1);
      }
      break;
    case TRecoveryState::Reverse:
      FTimer -= dt;
      if (FTimer <= 0) {
        FState = TRecoveryState::ReAim;
        FTimer = kReAimTime;
        FStalled = 0;
      }
      break;
    case TRecoveryState::ReAim:
      FTimer -= dt;
      if (FGained >= kClearDistance) {
        FState = TRecoveryState::Drive;
      } else if (FTimer <= 0) {
        // Still gaining, if slowly: drive on (the tries so far still count). Otherwise the
        // other side.
        if (FSinceHeadway < kMovingWithin) {
          FState = TRecoveryState::Drive;
        } else {
          StartReversing(-FSide);
        }
      }
      break;
  }
  switch (FState) {
    case TRecoveryState::Reverse: return {TRecoveryOrder::Reverse, FSide};
    case TRecoveryState::ReAim: return {TRecoveryOrder::ReAim, FSide};
    default: return {TRecoveryOrder::Drive, 0};
  }
}

}  // namespace velmora
