#pragma once
#include <cstdint>

namespace velmora {

// How this machine takes part in a game.
enum class TGameKind : uint8_t { None, Local, Hosted, Joined };

// Who runs the race: restarts and pauses it, counts it down, drives the computer cars and
// starts the next race by itself ten seconds after a finish. A guest's race goes by the host's
// commands instead.
enum class TRaceRunner : uint8_t { Nobody, ThisMachine, Host };

// What moves a game from one state to the next.
enum class TGameEvent : uint8_t {
  StartLocal,
  StartHosted,
  StartJoined,
  // The session made this machine its host: the one before it left.
  BecameHost,
  End,
};

// The one answer to "is there a game, and who runs its race?". The menus, the race keys, the
// automatic restart and the network handlers all ask here, rather than reading the session's
// host flag (which outlives the session) or each keeping a flag of their own.
//
// A start begins a game whatever was there before; the end leaves no game. Becoming the host
// only matters to a guest: a local game, a game hosted here and no game at all stay as they
// are, so a session that closes late or a stray event cannot make or change a game.
class TGameSessionState {
 public:
  TGameKind Kind() const { return FKind; }
  TRaceRunner Runner() const { return FRunner; }

  bool InGame() const { return FKind != TGameKind::None; }
  bool Networked() const { return FKind == TGameKind::Hosted || FKind == TGameKind::Joined; }
  bool RunsTheRace() const { return FRunner == TRaceRunner::ThisMachine; }
  // A network game whose race runs here: hosted here, or taken over from a host that left.
  bool HostsNetworkGame() const { return Networked() && RunsTheRace(); }
  // A guest's game: the race follows the host's commands.
  bool FollowsTheHost() const { return FRunner == TRaceRunner::Host; }

  // The network module's game mode for this state (0 none, 1 local, 2 joined, 3 hosted). A
  // guest that took over keeps 2: it ends the game with the button it joined with.
  uint8_t GameMode() const;

  // Returns whether the state changed.
  bool Apply(TGameEvent AEvent);

  friend bool operator==(const TGameSessionState&, const TGameSessionState&) = default;

 private:
  TGameKind FKind = TGameKind::None;
  TRaceRunner FRunner = TRaceRunner::Nobody;
};

// The start (or end, for 0) that leads to a network module game mode; End for a value that
// is no mode.
TGameEvent EventForGameMode(uint8_t AMode);

}  // namespace velmora
