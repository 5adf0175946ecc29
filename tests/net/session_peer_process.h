#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/free_port.h"

namespace velmora::tests {

// A session peer (tests/net_peer/session_peer.cpp) running in its own process, fed commands
// over a pipe. Its output lines are kept in order; Expect walks through them with a cursor, so a
// test states the order it expects. The process is killed when this object goes, whatever
// happened in the test, and dies with the test process too.
class TPeerProcess {
public:
  explicit TPeerProcess(std::string label);
  ~TPeerProcess();
  TPeerProcess(const TPeerProcess&) = delete;
  TPeerProcess& operator=(const TPeerProcess&) = delete;

  void Command(const std::string& line);

  // Waits for a line starting with prefix after the cursor and moves the cursor past it; the
  // line goes to *line when given. Fails with the peer's whole output when none came in time.
  testing::AssertionResult Expect(const std::string& prefix, int timeoutMs = 5000,
                                  std::string* line = nullptr);

  // Waits for a line starting with prefix anywhere in the output, leaving the cursor alone: for
  // lines whose order against the others is not promised (messages over different links).
  testing::AssertionResult Seen(const std::string& prefix, int timeoutMs = 5000);

  // Reads what the peer printed in the next waitMs milliseconds, then counts every line so far
  // (before and after the cursor) that starts with prefix.
  std::size_t Count(const std::string& prefix, int waitMs = 0);

  // SIGKILL, like a crash or a pulled plug: no goodbye reaches the others.
  void Kill();

  std::string Transcript() const;

private:
  void ReadFor(int waitMs);

  std::string FLabel;
  pid_t FPid = -1;
  int FToChild = -1;
  int FFromChild = -1;
  std::string FPartial;
  std::vector<std::string> FLines;
  std::size_t FCursor = 0;
};


}  // namespace velmora::tests
