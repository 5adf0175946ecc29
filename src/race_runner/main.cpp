// velmora-race: runs a race of computer drivers without window, sound or real clock and
// prints the lap times, best laps and finishing order.
//
//   velmora-race COURSE.dat [--drivers N] [--laps L] [--skill S] [--seed X] [--json] [--record FILE]
//   velmora-race --replay FILE [--json]
//
// Exit status: 0 every car finished; 1 a car was stuck or the race ran out of time (the
// report is printed all the same); 2 bad arguments, a course that cannot be raced, or a
// replay that cannot be read or written.
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "race_runner/headless_race.h"
#include "race_runner/race_replay.h"
#include "race_runner/race_report.h"
#include "replay/replay_file.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora-race COURSE.dat [--drivers 1-5] [--laps 1-100] [--skill 1-3] [--seed N] [--json] [--record FILE]\n"
    "       velmora-race --replay FILE [--json]\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "velmora-race: %s\n", message.c_str());
  return 2;
}

// A whole decimal number within [low, high], or false.
bool ReadNumber(const char* text, int64_t low, int64_t high, int64_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::THeadlessRaceOptions options;
  bool json = false;
  std::string recordFile;
  std::string replayFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    struct TNumberOption {
      const char* Name;
      int64_t Low;
      int64_t High;
    };
    static constexpr TNumberOption kNumbers[] = {
        {"--drivers", 1, 5}, {"--laps", 1, 100}, {"--skill", 1, 3}, {"--seed", 0, UINT32_MAX}};
    const TNumberOption* number = nullptr;
    for (const TNumberOption& n : kNumbers) {
      if (arg == n.Name) number = &n;
    }
    if (number) {
      int64_t value = 0;
      const char* text = i + 1 < argc ? argv[++i] : nullptr;
      if (!ReadNumber(text, number->Low, number->High, value)) {
        return Fail(arg + " takes a whole number from " + std::to_string(number->Low) + " to " +
                    std::to_string(number->High) + "\n" + kUsage);
      }
      if (arg == "--drivers") options.Drivers = static_cast<int32_t>(value);
      if (arg == "--laps") options.Laps = static_cast<int32_t>(value);
      if (arg == "--skill") options.Skill = static_cast<int32_t>(value);
      if (arg == "--seed") options.Seed = static_cast<uint32_t>(value);
    } else if (arg == "--record" || arg == "--replay") {
      if (i + 1 >= argc) return Fail(arg + " takes a file name\n" + kUsage);
      (arg == "--record" ? recordFile : replayFile) = argv[++i];
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg.starts_with("--") || !options.Course.empty()) {
      return Fail("unknown argument " + arg + "\n" + kUsage);
    } else {
      options.Course = arg;
    }
  }
  if (!replayFile.empty() && (!options.Course.empty() || !recordFile.empty())) {
    return Fail(std::string("--replay takes no course and no --record\n") + kUsage);
  }
  if (replayFile.empty() && options.Course.empty()) return Fail(std::string("no course file given\n") + kUsage);

  velmora::THeadlessRaceResult result;
  try {
    if (!replayFile.empty()) {
      velmora::RaceFromReplay(velmora::ReadReplayFile(replayFile), replayFile, options, result);
    } else {
      std::unique_ptr<velmora::THeadlessRaceRecording> recording;
      if (!recordFile.empty()) recording = std::make_unique<velmora::THeadlessRaceRecording>(options);
      result = velmora::RunHeadlessRace(options);
      if (recording) velmora::WriteReplayFile(recordFile, recording->Finish(result));
    }
  } catch (const velmora::THeadlessRaceError& e) {
    return Fail(e.what());
  } catch (const velmora::TReplayFileError& e) {
    return Fail(e.what());
  }
  const std::string report = json ? velmora::RaceReportJson(options, result) : velmora::RaceReportText(options, result);
  std::fputs(report.c_str(), stdout);
  if (!result.Failure.empty()) {
    std::fprintf(stderr, "velmora-race: %s\n", result.Failure.c_str());
    return 1;
  }
  return 0;
}
