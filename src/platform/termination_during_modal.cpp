#include "platform/termination_during_modal.h"

namespace velmora {

namespace {
// Only async-signal-safe calls: the default action, then the signal again.
void EndBySignal(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}
}  // namespace

TTerminationDuringModal::TTerminationDuringModal() {
  struct sigaction action {};
  action.sa_handler = EndBySignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &FPreviousTerm);
  sigaction(SIGINT, &action, &FPreviousInt);
}

TTerminationDuringModal::~TTerminationDuringModal() {
  sigaction(SIGTERM, &FPreviousTerm, nullptr);
  sigaction(SIGINT, &FPreviousInt, nullptr);
}

}  // namespace velmora
