// velmora-race: runs a race of computer drivers without window, sound or real clock and
// prints the lap times, best laps and finishing order.
//
// Exit status: 0 every car finished; 1 a car was stuck or the race ran out of time (the
// report is printed all the same); 2 bad arguments, a course that cannot be raced, or a
// replay that cannot be read or written.
#include <getopt.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "race_runner/headless_race.h"
#include "race_runner/race_replay.h"
#include "race_runner/race_report.h"
#include "replay/replay_file.h"

namespace {

#ifndef VELMORA_RACE_VERSION
#define VELMORA_RACE_VERSION "unknown"
#endif

constexpr const char* kHelp =
    "usage: velmora-race [OPTION]... COURSE.dat\n"
    "       velmora-race --replay FILE [--json]\n"
    "Races computer drivers round a course without a window and prints the result.\n"
    "\n"
    "  --drivers N     computer cars, 1 to 5 (default 5)\n"
    "  --laps N        laps to finish, 1 to 100 (default 3)\n"
    "  --skill N       drivers' skill, 1 to 3 (default 2)\n"
    "  --seed N        bodies, lanes and temperaments of the drivers, 0 to 4294967295 (default 1)\n"
    "  --flat          race on flat ground just below the road instead of the game's hills\n"
    "  --step-rate N   world steps per second of race time, 10 to 1000 (default 60)\n"
    "  --json          print the report as JSON\n"
    "  --record FILE   write the race to FILE as a replay\n"
    "  --replay FILE   print the report of a race recorded with --record\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Exit status: 0 every car finished; 1 a car was stuck or the race ran out of time;\n"
    "2 a bad argument, a course that cannot be raced or a replay that cannot be used.\n";

// Returns the exit status for main to pass on, so a check can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "velmora-race: %s\n", message.c_str());
  return 2;
}

int BadArgument(const std::string& message) { return Fail(message + " (see velmora-race --help)"); }

// A whole decimal number within [low, high], or false.
bool ReadNumber(const char* text, int64_t low, int64_t high, int64_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno and never clears it, so an old value would make a good
  // number fail.
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  // The end test refuses text such as "12x", and a number past the 64-bit range fails through
  // errno. out is written only on success.
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

// The codes start above any character value, so they cannot meet 'h', ':' or the '?' that
// getopt_long returns for a faulty option; the optopt test in main relies on this too.
enum TOptionCode : int { kDrivers = 1000, kLaps, kSkill, kSeed, kStepRate, kFlat, kJson, kRecord, kReplay, kHelpCode, kVersion };

struct TNumberOption {
  int Code;
  const char* Name;
  int64_t Low;
  int64_t High;
};
// Serves both the range check and the message for a missing value. The bounds are 64-bit so that
// the whole unsigned seed range fits.
constexpr TNumberOption kNumbers[] = {
    {kDrivers, "--drivers", 1, 5}, {kLaps, "--laps", 1, 100},         {kSkill, "--skill", 1, 3},
    {kSeed, "--seed", 0, UINT32_MAX}, {kStepRate, "--step-rate", 10, 1000}};

// The name of an option as written, without any "=value".
std::string OptionName(const std::string& AArgument) { return AArgument.substr(0, AArgument.find('=')); }

}  // namespace

// Parsing, the race or replay, and the report follow in turn; bad arguments return before a course
// or replay is opened.
int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"drivers", required_argument, nullptr, kDrivers}, {"laps", required_argument, nullptr, kLaps},
      {"skill", required_argument, nullptr, kSkill},     {"seed", required_argument, nullptr, kSeed},
      {"step-rate", required_argument, nullptr, kStepRate}, {"flat", no_argument, nullptr, kFlat},             {"json", no_argument, nullptr, kJson},
      {"record", required_argument, nullptr, kRecord},   {"replay", required_argument, nullptr, kReplay},
      {"help", no_argument, nullptr, kHelpCode},         {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0}};
  velmora::THeadlessRaceOptions options;
  bool json = false;
  std::string recordFile;
  std::string replayFile;
  opterr = 0;  // our own one-line messages
  for (;;) {
    // The leading ':' makes a missing value come back as ':' instead of '?', so the two faults get
    // messages of their own.
    const int code = getopt_long(argc, argv, ":h", kOptions, nullptr);
    if (code == -1) break;
    // What getopt_long read last: for a faulty option, the option as written; a short one in a
    // cluster is named by its letter.
    const std::string written = optopt > 0 && optopt < 256 && code != ':'
                                    ? std::string("-") + static_cast<char>(optopt)
                                    : std::string(argv[optind - 1]);
    // For "--flat=1" this is "--flat", which can be compared with the tables; written keeps the
    // full text.
    const std::string name = OptionName(written);
    switch (code) {
      case kDrivers:
      case kLaps:
      case kSkill:
      case kSeed:
      case kStepRate: {
        for (const TNumberOption& n : kNumbers) {
          if (n.Code != code) continue;
          int64_t value = 0;
          if (!ReadNumber(optarg, n.Low, n.High, value)) {
            return BadArgument(std::string(n.Name) + " takes a whole number from " + std::to_string(n.Low) + " to " +
                        std::to_string(n.High) + ", not '" + optarg + "'");
          }
          if (code == kDrivers) options.Drivers = static_cast<int32_t>(value);
          if (code == kLaps) options.Laps = static_cast<int32_t>(value);
          if (code == kSkill) options.Skill = static_cast<int32_t>(value);
          if (code == kSeed) options.Seed = static_cast<uint32_t>(value);
          // A rate of 50 gives steps of 0.02 s. The lower bound of 10 keeps the divisor away from
          // zero.
          if (code == kStepRate) options.FrameTime = 1.0 / static_cast<double>(value);
        }
        break;
      }
      case kFlat: options.Flat = true; break;
      case kJson: json = true; break;
      case kRecord: recordFile = optarg; break;
      case kReplay: replayFile = optarg; break;
      case 'h':
      // Ends at once, so arguments after --help are not checked, while a faulty one before it has
      // already returned 2.
      case kHelpCode: std::fputs(kHelp, stdout); return 0;
      case kVersion: std::printf("velmora-race %s\n", VELMORA_RACE_VERSION); return 0;
      case ':':
        // With "--laps" as the last word, the table supplies the range 1 to 100 for the message.
        for (const TNumberOption& n : kNumbers) {
          if (name == n.Name) {
            return BadArgument(name + " takes a whole number from " + std::to_string(n.Low) + " to " +
                               std::to_string(n.High));
          }
        }
        return BadArgument(name + " takes a file name");
      default:
        // getopt_long gives '?' both for an unknown option and for a value on an option that takes
        // none. "--flat=1" matches an entry and is told so; "--foo=1" falls through to the unknown
        // message.
        if (written.find('=') != std::string::npos) {
          for (const option& o : kOptions) {
            // The closing entry has a null name, which must not reach the string addition.
            if (o.name && name == std::string("--") + o.name) return BadArgument(name + " takes no value");
          }
        }
        return BadArgument("unknown option " + written);
    }
  }
  // GNU getopt_long by default moves the other words behind the options, so the course may come
  // before or after them.
  std::vector<std::string> courses(argv + optind, argv + argc);
  if (courses.size() > 1) return BadArgument("one course at a time, not " + courses[0] + " and " + courses[1]);
  if (!courses.empty()) options.Course = courses[0];
  // Options such as --laps are accepted beside --replay, but RaceFromReplay overwrites them with
  // the recorded values.
  if (!replayFile.empty() && (!options.Course.empty() || !recordFile.empty())) {
    return BadArgument("--replay takes no course and no --record");
  }
  if (replayFile.empty() && options.Course.empty()) return BadArgument("no course file given");

  velmora::THeadlessRaceResult result;
  try {
    if (!replayFile.empty()) {
      velmora::RaceFromReplay(velmora::ReadReplayFile(replayFile), replayFile, options, result);
    } else {
      std::unique_ptr<velmora::THeadlessRaceRecording> recording;
      // Must exist before the race runs, since its constructor sets options.OnFrame, and has to
      // live until the replay from Finish is written, because it owns that replay.
      if (!recordFile.empty()) recording = std::make_unique<velmora::THeadlessRaceRecording>(options);
      result = velmora::RunHeadlessRace(options);
      // A stuck or timed-out race is written as well; one that throws never gets here.
      if (recording) velmora::WriteReplayFile(recordFile, recording->Finish(result));
    }
  } catch (const velmora::THeadlessRaceError& e) {
    return Fail(e.what());
  } catch (const velmora::TReplayFileError& e) {
    return Fail(e.what());
  }
  const std::string report = json ? velmora::RaceReportJson(options, result) : velmora::RaceReportText(options, result);
  std::fputs(report.c_str(), stdout);
  // The text is already in the report; repeating it on stderr keeps it visible when stdout goes to
  // a script. A replay of a failed race also ends with 1, as its Failure is read back.
  if (!result.Failure.empty()) {
    std::fprintf(stderr, "velmora-race: %s\n", result.Failure.c_str());
    return 1;
  }
  return 0;
}
