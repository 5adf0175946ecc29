#pragma once

#include <csignal>

namespace velmora {

// While it lives, SIGTERM and SIGINT end the process at once.
//
// SDL turns those signals into a quit event that the game's loop acts on; a modal message
// box runs a loop of its own and never gets back to the game's, so a request to end would
// wait for a player who may not be there (a session manager logging out, a test harness).
// Nothing is lost by not waiting: settings, records and replays are written whole the moment
// they change. The process ends by the signal itself, so its parent sees why.
class TTerminationDuringModal {
public:
  TTerminationDuringModal();
  ~TTerminationDuringModal();
  TTerminationDuringModal(const TTerminationDuringModal&) = delete;
  TTerminationDuringModal& operator=(const TTerminationDuringModal&) = delete;

private:
  struct sigaction FPreviousTerm {};
  struct sigaction FPreviousInt {};
};

}  // namespace velmora
