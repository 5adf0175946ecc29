/*
 * Start and end events set the kind of game and the runner of its race together, while a host
 * takeover moves the runner alone; the mode number is derived from the kind.
 */
#include "game/game_session_state.h"

#include "net/network_module.h"

namespace velmora {

uint8_t TGameSessionState::GameMode() const {
  switch (FKind) {
    case TGameKind::Local: return kGameModeLocal;
    case TGameKind::Hosted: return kGameModeHosted;
    case TGameKind::Joined: return kGameModeJoined;
    case TGameKind::None: break;
  }
  return kGameModeNone;
}

bool TGameSessionState::Apply(const TGameEvent AEvent) {
  // Kept for the comparison at the end, so a repeated event, such as End with no game, returns
  // false.
  const TGameSessionState before = *this;
  switch (AEvent) {
    case TGameEvent::StartLocal:
      FKind = TGameKind::Local;
      FRunner = TRaceRunner::ThisMachine;
      break;
    case TGameEvent::StartHosted:
      FKind = TGameKind::Hosted;
      FRunner = TRaceRunner::ThisMachine;
      break;
    case TGameEvent::StartJoined:
      FKind = TGameKind::Joined;
      FRunner = TRaceRunner::Host;
      break;
    case TGameEvent::BecameHost:
      if (FKind == TGameKind::Joined) FRunner = TRaceRunner::ThisMachine;
      break;
    case TGameEvent::End:
      FKind = TGameKind::None;
      FRunner = TRaceRunner::Nobody;
      break;
  }
  return *this != before;
}

TGameEvent EventForGameMode(const uint8_t AMode) {
  switch (AMode) {
    case kGameModeLocal: return TGameEvent::StartLocal;
    // A mode carries no runner: passing a taken-over guest's mode back through here yields
    // StartJoined, which would hand the race back to Host.
    case kGameModeJoined: return TGameEvent::StartJoined;
    case kGameModeHosted: return TGameEvent::StartHosted;
    default: return TGameEvent::End;
  }
}

}  // namespace velmora
