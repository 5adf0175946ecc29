/*
 * Runs a peer program as a child process and talks to it through two pipes: commands go to its
 * standard input one per line, and its output comes back as lines that tests match by prefix.
 * Output is read only while a caller waits in Expect, Seen or Count, which all go through ReadFor
 * to fill one growing list of lines. Expect moves a cursor through that list, so its calls must
 * follow the order of the output, while Seen and Count look at the whole list and leave the cursor
 * alone.
 */
#include "net/session_peer_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace velmora::tests {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(const Clock::time_point deadline) {
  // The cast drops fractions, so 0.9 ms left already counts as expired. Past deadlines clamp to 0
  // because poll takes a negative timeout as waiting forever.
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

TPeerProcess::TPeerProcess(std::string label) : FLabel(std::move(label)) {
  // A peer that died must not take the test down with SIGPIPE on the next command.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2];
  int fromChild[2];
  // Close-on-exec keeps peers started later from inheriting these ends. The dup2 copies below
  // don't carry the flag, so the child's own stdin and stdout survive execl.
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t parent = getpid();
  FPid = fork();
  if (FPid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (FPid == 0) {
    // Dies with the test, even when the test itself crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the test died before prctl took effect, no death signal would ever come; a changed parent
    // id reveals that.
    if (getppid() != parent) {
      _exit(1);
    }
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    execl(VELMORA_SESSION_PEER, "session_peer", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the child's ends closed here, the peer's exit shows up as end of output.
  close(toChild[0]);
  close(fromChild[1]);
  FToChild = toChild[1];
  FFromChild = fromChild[0];
  fcntl(FFromChild, F_SETFL, fcntl(FFromChild, F_GETFL) | O_NONBLOCK);
}

TPeerProcess::~TPeerProcess() {
  Kill();
  if (FToChild >= 0) {
    close(FToChild);
  }
  if (FFromChild >= 0) {
    close(FFromChild);
  }
}

void TPeerProcess::Kill() {
  if (FPid > 0) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    // Makes a second Kill, such as the destructor's, do nothing instead of signalling a process id
    // that may have been reused.
    FPid = -1;
  }
}

void TPeerProcess::Command(const std::string& line) {
  const std::string text = line + "\n";
  // Short commands on a pipe go in one piece; a dead peer shows up as a missing answer.
  const ssize_t written = write(FToChild, text.data(), text.size());
  static_cast<void>(written);
}

void TPeerProcess::ReadFor(const int waitMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  do {
    pollfd output{FFromChild, POLLIN, 0};
    if (poll(&output, 1, MillisecondsLeft(deadline)) <= 0) {
      return;
    }
    char buffer[4096];
    const ssize_t length = read(FFromChild, buffer, sizeof(buffer));
    if (length <= 0) {
      return;
    }
    FPartial.append(buffer, static_cast<std::size_t>(length));
    // A read can end mid-line: after "add 1 Ha", then "na\nop", the list gains "add 1 Hana" and
    // "op" waits for its newline.
    for (std::size_t end = FPartial.find('\n'); end != std::string::npos;
         end = FPartial.find('\n')) {
      FLines.push_back(FPartial.substr(0, end));
      FPartial.erase(0, end + 1);
    }
    // Hand back as soon as something came; callers loop until their line is there.
    return;
  } while (MillisecondsLeft(deadline) > 0);
}

testing::AssertionResult TPeerProcess::Expect(const std::string& prefix, const int timeoutMs,
                                              std::string* line) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (std::size_t i = FCursor; i < FLines.size(); ++i) {
      if (FLines[i].starts_with(prefix)) {
        // Lines skipped before the match are used up too; on failure the cursor stays put.
        FCursor = i + 1;
        if (line != nullptr) {
          *line = FLines[i];
        }
        return ::testing::AssertionSuccess();
      }
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) {
      return ::testing::AssertionFailure() << FLabel << " printed no \"" << prefix << "\" within "
                                         << timeoutMs << " ms after line " << FCursor
                                         << "; its output:\n"
                                         << Transcript();
    }
    ReadFor(left);
  }
}

testing::AssertionResult TPeerProcess::Seen(const std::string& prefix, const int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Starts at the first line ever printed, then checks just the new ones after each read.
  for (std::size_t checked = 0;;) {
    for (; checked < FLines.size(); ++checked) {
      if (FLines[checked].starts_with(prefix)) {
        return ::testing::AssertionSuccess();
      }
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) {
      return ::testing::AssertionFailure() << FLabel << " printed no \"" << prefix << "\" within "
                                         << timeoutMs << " ms; its output:\n"
                                         << Transcript();
    }
    ReadFor(left);
  }
}

std::size_t TPeerProcess::Count(const std::string& prefix, const int waitMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  // Waits out the full time even when matches have already come, so a test can catch an unwanted
  // repeat.
  for (int left = waitMs; left > 0; left = MillisecondsLeft(deadline)) {
    ReadFor(left);
  }
  ReadFor(0);
  std::size_t count = 0;
  for (const std::string& line : FLines) {
    count += line.starts_with(prefix) ? 1 : 0;
  }
  return count;
}

std::string TPeerProcess::Transcript() const {
  std::string text;
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    text += "  " + FLabel + "[" + std::to_string(i) + "] " + FLines[i] + "\n";
  }
  return text;
}

}  // namespace velmora::tests
