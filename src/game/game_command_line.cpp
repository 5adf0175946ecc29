/*
 * Turns the argument words into one TGameCommandLine and tests whether a named course or replay
 * can be used. Parsing opens no file: it runs getopt_long over a copy of the words, returns at the
 * first option it refuses, and weighs the options against each other only after the scan. The two
 * checks at the end take a path, read the file and give back one line, empty for success. getopt
 * keeps its place in process-wide variables, so one parse must finish before another starts.
 */
#include "game/game_command_line.h"

#include <getopt.h>

#include <algorithm>
#include <exception>

#include "replay/replay_file.h"
#include "world/course_catalogue.h"

namespace velmora {

const char kGameUsage[] =
    "usage: velmora [COURSE.dat]        start the game (on that course: a local game at once)\n"
    "       velmora --replay FILE       start the game playing that replay\n"
    "       velmora --courses           list the courses the game sees and exit\n"
    "       velmora --help | -h         show this help and exit\n"
    "       velmora --version | -V      show the game's version and exit\n"
    "A \"--\" ends the options: what follows is a course file even if it starts with \"-\".\n"
    "In a race, M hides and shows the map of the course. See velmora(6).\n";

namespace {

// These start above the range of a char, so they cannot clash with 'h', 'V' or getopt's own ':'
// and '?'.
enum : int { kCoursesOption = 256, kReplayOption };

const option kLongOptions[] = {
    {"courses", no_argument, nullptr, kCoursesOption},
    {"help", no_argument, nullptr, 'h'},
    {"replay", required_argument, nullptr, kReplayOption},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes a missing value come back as ':' rather than '?'.
constexpr const char* kShortOptions = ":hV";

const char* LongName(int value) {
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && entry.val == value) return entry.name;
  }
  return nullptr;
}

// A file's reason can run over lines (a loader's message): a refusal is one line.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

// Starts from a fresh result, so a refusal carries nothing of the options read before it.
TGameCommandLine Refuse(std::string error) {
  TGameCommandLine refused;
  refused.Action = TGameCommandLine::TAction::Refuse;
  refused.Error = std::move(error);
  return refused;
}

}  // namespace

TGameCommandLine ParseGameCommandLine(const std::vector<std::string>& arguments) {
  // getopt_long reorders the array it is given, so it gets a copy of its own.
  std::vector<std::string> words{"velmora"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings' own buffers: words must not grow or change from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  // optind 0 makes glibc start its scan afresh, as a second parse (a test) needs.
  optind = 0;
  // Keeps getopt from printing its own messages; the refusals below take their place.
  opterr = 0;
  TGameCommandLine result;
  bool listCourses = false;
  bool help = false;
  bool version = false;
  for (;;) {
    int index = -1;
    const int choice = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, &index);
    if (choice == -1) break;
    // The word being looked at, for the messages; getopt has already stepped past it.
    const std::string word = argv[optind - 1] != nullptr ? argv[optind - 1] : "";
    switch (choice) {
      case 'h': help = true; break;
      case 'V': version = true; break;
      case kCoursesOption: listCourses = true; break;
      case kReplayOption:
        // An empty Replay means "not given yet", which holds because the next check refuses an
        // empty value such as "--replay=".
        if (!result.Replay.empty()) return Refuse("one replay at a time: --replay is given twice");
        if (*optarg == '\0') return Refuse("--replay needs a replay file");
        result.Replay = optarg;
        break;
      case ':': {
        const char* name = LongName(optopt);
        return Refuse(std::string("--") + (name != nullptr ? name : "replay") + " needs a replay file");
      }
      // An unknown long option leaves optopt at 0, while a value given to an option that takes
      // none leaves that option's code there: "--help=1" gives 'h', hence "--help takes no value".
      default: {
        if (word.starts_with("--")) {
          const char* name = optopt != 0 ? LongName(optopt) : nullptr;
          if (name != nullptr && word.find('=') != std::string::npos) {
            return Refuse(std::string("--") + name + " takes no value");
          }
          // Cuts the value off, so "--foo=3" is reported as "--foo".
          return Refuse("unknown option " + word.substr(0, word.find('=')) + " (see velmora --help)");
        }
        return Refuse(std::string("unknown option -") + static_cast<char>(optopt) + " (see velmora --help)");
      }
    }
  }
  // Tested after the scan, so a bad option still refuses beside --help, but surplus course names
  // do not. Help wins over version.
  if (help) {
    result.Action = TGameCommandLine::TAction::Help;
    return result;
  }
  if (version) {
    result.Action = TGameCommandLine::TAction::Version;
    return result;
  }
  // What is left, in the order getopt put it: the words that are no option.
  const std::vector<std::string> courses(argv.begin() + optind, argv.begin() + argc);
  if (courses.size() > 1) {
    return Refuse("one course at a time, not " + courses[0] + " and " + courses[1]);
  }
  if (!courses.empty()) {
    // An empty Course stands for the course chosen last, so an explicit "" must not pass as one.
    if (courses[0].empty()) return Refuse("the course file name is empty");
    result.Course = courses[0];
  }
  if (listCourses) {
    if (!result.Course.empty() || !result.Replay.empty()) {
      return Refuse("--courses lists the courses and starts no game: give it alone");
    }
    result.Action = TGameCommandLine::TAction::ListCourses;
    return result;
  }
  if (!result.Course.empty() && !result.Replay.empty()) {
    return Refuse("a course or --replay, not both: a replay brings its own course");
  }
  // Action is still Play here, with a course, a replay or neither.
  return result;
}

std::string StartCourseProblem(const std::string& path) {
  const TCourseEntry entry = DescribeCourseFile(path);
  return entry.Ok() ? std::string() : OneLine(entry.Status);
}

std::string StartReplayProblem(const std::string& path) {
  try {
    // The content is dropped: only whether reading throws matters.
    ReadReplayFile(path);
    return {};
  } catch (const std::exception& error) {
    return OneLine(error.what());
  }
}

}  // namespace velmora
