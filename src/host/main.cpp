// velmora-host: a network race hosted with nobody at it, for a server. See docs/hosting.md.
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "common/data_folder.h"
#include "common/game_version.h"
#include "host/dedicated_host.h"
#include "host/host_options.h"

namespace {

constexpr double kStopDeadline = 5.0;  // s a stop may take before the host goes anyway
constexpr int kBadArguments = 2;

std::atomic<int> gStopSignals{0};

extern "C" void OnStopSignal(int signal) {
  // The first asks for a clean stop; a second one means now, ending as that signal does.
  if (gStopSignals.fetch_add(1) >= 1) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
}

void Log(const std::string& line) {
  std::fputs(("velmora-host: " + line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void SleepFor(double seconds) {
  if (seconds <= 0) return;
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(seconds);
  wait.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  // A signal cuts the sleep short, which is what a stop wants.
  ::nanosleep(&wait, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const velmora::THostOptionsResult read = velmora::ReadHostOptions(argc, argv);
  if (!read.Options) {
    std::fprintf(stderr, "velmora-host: %s (try --help)\n", read.Error.c_str());
    return kBadArguments;
  }
  const velmora::THostOptions& options = *read.Options;
  if (options.Help) {
    std::fputs(velmora::HostUsage().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("velmora-host %s\n", velmora::kGameVersion);
    return 0;
  }

  struct sigaction action{};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  // A status reader or a log pipe that went away must not end the session.
  ::signal(SIGPIPE, SIG_IGN);

  try {
    velmora::TDedicatedHost host(options, velmora::DataFolder(), Log);
    if (!host.Open()) return 1;
    using TSteady = std::chrono::steady_clock;
    std::optional<TSteady::time_point> stopBy;
    for (;;) {
      if (gStopSignals.load() > 0 && !stopBy) {
        host.BeginStop();
        stopBy = TSteady::now() + std::chrono::duration_cast<TSteady::duration>(
                                      std::chrono::duration<double>(kStopDeadline));
      }
      if (stopBy && (host.Closed() || TSteady::now() >= *stopBy)) break;
      SleepFor(host.NextFrameIn());
      if (host.NextFrameIn() <= 0) host.Frame();
    }
    Log("stopped");
  } catch (const std::exception& error) {
    Log(std::string("error: ") + error.what());
    return 1;
  }
  return 0;
}
