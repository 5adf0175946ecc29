#include "platform/termination_during_modal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace velmora {
namespace {

// What SDL's own handler amounts to while its loop does not run: the signal is noted and
// nothing ends.
void NoteOnly(int) {}

TEST(TerminationDuringModalDeathTest, EndsTheProcessOnlyWhileTheBoxShows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          std::signal(signalNumber, NoteOnly);
          const TTerminationDuringModal endable;
          std::raise(signalNumber);
          std::exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "")
        << signalNumber;
    EXPECT_EXIT(
        {
          std::signal(signalNumber, NoteOnly);
          { const TTerminationDuringModal endable; }
          std::raise(signalNumber);  // the game's own handling is back
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << signalNumber;
  }
}

}  // namespace
}  // namespace velmora
