/*
 * Builds one THostOptions from the config file and the command line. ReadHostOptions first
 * collects the raw option pairs with getopt_long, lets ReadConfig apply what --config names, then
 * applies the command line's pairs on top. Both sources go through Apply, so a value meets the
 * same range checks wherever it came from. A failed check throws std::invalid_argument, which
 * ReadHostOptions turns into the one-line Error.
 */
#include "host/host_options.h"

#include <getopt.h>

// As in the settings file: the template bodies from the header, without its conversions.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <charconv>
#include <cmath>
#include <list>
#include <stdexcept>

#include "common/atomic_file.h"
#include "net/session_protocol.h"

namespace velmora {
namespace {

constexpr std::size_t kMaxConfigBytes = 64 * 1024;
constexpr int kMaxLaps = 99;
constexpr int kMaxDrivers = 16;
constexpr int kMinSkill = 0;
constexpr int kMaxSkill = 10;
constexpr double kMaxWait = 24 * 3600;  // s: anything longer is a typing slip
constexpr const char* kSection = "host";

// One option, the same on the command line and in the config file.
struct TKey {
  const char* Name;
  int Code;
};

// Starting at 1000 keeps these codes clear of the characters '?' and ':' that getopt_long may
// return for a bad option.
enum : int { kPort = 1000, kName, kCourse, kLaps, kDrivers, kSkill, kPlayers, kStartWhen, kStartAfter,
             kLobbyWait, kStatus, kConfig, kHelp, kVersion };

// The keys a config file may hold; config, help and version are left out, so one file cannot pull
// in another. A new key belongs here, in kLong and in Apply. ReadConfig applies keys in this
// table's order, not the file's.
constexpr TKey kValueKeys[] = {{"port", kPort},           {"name", kName},           {"course", kCourse},
                               {"laps", kLaps},           {"drivers", kDrivers},     {"skill", kSkill},
                               {"players", kPlayers},     {"start-when", kStartWhen}, {"start-after", kStartAfter},
                               {"lobby-wait", kLobbyWait}, {"status", kStatus}};

// from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers: "8"
// passes, while "8x", " 8" and "+8" throw. A number too large for an int is reported through error
// and throws too.
int WholeNumber(const std::string& key, const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw std::invalid_argument(key + " must be a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", not \"" + text + "\"");
  }
  return value;
}

// from_chars also reads "inf" and "nan", hence the isfinite test: NaN would slip past both range
// comparisons. Fractions such as "2.5" pass, and the limit works out at 86400.
double Seconds(const std::string& key, const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0 ||
      value > kMaxWait) {
    throw std::invalid_argument(key + " must be seconds from 0 to " + std::to_string(static_cast<int>(kMaxWait)) +
                                ", not \"" + text + "\"");
  }
  return value;
}

// A course that finds coursesFromLine false empties the list first and sets the flag, so later
// ones add to it. With a and b from the file, --course c --course d leaves c and d. The other keys
// overwrite, so the last value applied wins.
void Apply(THostOptions& options, int code, const std::string& value, bool& coursesFromLine) {
  switch (code) {
    // The range check makes the narrowing to 16 bits lossless; port 0 is refused.
    case kPort: options.Port = static_cast<uint16_t>(WholeNumber("port", value, 1, 65535)); break;
    case kName:
      // size() counts bytes, so a name of 40 two-byte UTF-8 letters measures 80 and is refused.
      if (value.empty() || value.size() > 64) throw std::invalid_argument("name must be 1 to 64 characters");
      options.Name = value;
      break;
    case kCourse:
      if (value.empty()) throw std::invalid_argument("course must name a file");
      // The command line's courses replace the file's list rather than adding to it.
      if (!coursesFromLine) options.Courses.clear();
      coursesFromLine = true;
      options.Courses.push_back(value);
      break;
    case kLaps: options.Laps = WholeNumber("laps", value, 0, kMaxLaps); break;
    case kDrivers: options.Drivers = WholeNumber("drivers", value, 0, kMaxDrivers); break;
    // The default of -1 lies outside this range, so it holds only while no skill is given.
    case kSkill: options.Skill = WholeNumber("skill", value, kMinSkill, kMaxSkill); break;
    case kPlayers:
      options.Players = WholeNumber("players", value, 0, static_cast<int>(MaxSessionPlayers) - 1);
      break;
    case kStartWhen:
      options.StartWhen = WholeNumber("start-when", value, 1, static_cast<int>(MaxSessionPlayers) - 1);
      break;
    case kStartAfter: options.StartAfter = Seconds("start-after", value); break;
    case kLobbyWait: options.LobbyWait = Seconds("lobby-wait", value); break;
    case kStatus: options.StatusFile = value; break;
    // The codes for config, help and version end here, as ReadHostOptions acts on them itself.
    default: break;
  }
}

// Changes options in place and throws when the file cannot be read or parsed or holds an unknown
// key. A file without a [host] section yields no keys and changes nothing.
void ReadConfig(const std::string& file, THostOptions& options) {
  const std::optional<std::string> text = ReadSmallFile(file, kMaxConfigBytes);
  if (!text) throw std::invalid_argument("cannot read config file " + file);
  CSimpleIniA ini(true, true);  // UTF-8, repeated keys kept (one course a line)
  if (ini.LoadData(text->data(), text->size()) < 0) throw std::invalid_argument("cannot parse config file " + file);
  CSimpleIniA::TNamesDepend keys;
  ini.GetAllKeys(kSection, keys);
  for (const auto& key : keys) {
    const TKey* known = nullptr;
    for (const TKey& k : kValueKeys) {
      // The match is exact, so "Port" is refused as unknown.
      if (std::string(k.Name) == key.pItem) known = &k;
    }
    if (!known) throw std::invalid_argument("unknown key " + std::string(key.pItem) + " in config file " + file);
  }
  for (const TKey& k : kValueKeys) {
    CSimpleIniA::TNamesDepend values;
    ini.GetAllValues(kSection, k.Name, values);
    // GetAllValues promises no file order. Load order keeps the courses in the sequence they were
    // written and lets the last of any other repeated key win.
    values.sort(CSimpleIniA::Entry::LoadOrder());
    bool fromLine = true;  // every course of the file adds to the list
    for (const auto& value : values) Apply(options, k.Code, value.pItem, fromLine);
  }
}

}  // namespace

THostOptionsResult ReadHostOptions(int argc, char** argv) {
  static const option kLong[] = {
      {"port", required_argument, nullptr, kPort},
      {"name", required_argument, nullptr, kName},
      {"course", required_argument, nullptr, kCourse},
      {"laps", required_argument, nullptr, kLaps},
      {"drivers", required_argument, nullptr, kDrivers},
      {"skill", required_argument, nullptr, kSkill},
      {"players", required_argument, nullptr, kPlayers},
      {"start-when", required_argument, nullptr, kStartWhen},
      {"start-after", required_argument, nullptr, kStartAfter},
      {"lobby-wait", required_argument, nullptr, kLobbyWait},
      {"status", required_argument, nullptr, kStatus},
      {"config", required_argument, nullptr, kConfig},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  THostOptionsResult result;
  THostOptions options;
  try {
    // First pass: the config file only, so the command line wins whatever its order.
    std::vector<std::pair<int, std::string>> given;
    // opterr 0 stops getopt_long printing its own message, and optind 1 starts at the first
    // argument even after an earlier scan. Both are globals, so calls must not overlap.
    opterr = 0;
    optind = 1;
    for (;;) {
      const int code = getopt_long(argc, argv, "", kLong, nullptr);
      if (code == -1) break;
      if (code == '?' || code == ':') {
        const std::string what = optopt ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        throw std::invalid_argument("unknown option or missing value: " + what);
      }
      given.emplace_back(code, optarg ? optarg : "");
    }
    // What is left after the scan is no option, such as a course file given without --course.
    if (optind < argc) throw std::invalid_argument(std::string("unexpected argument: ") + argv[optind]);
    for (const auto& [code, value] : given) {
      if (code == kConfig) ReadConfig(value, options);
    }
    // False here, unlike in ReadConfig, so the first --course drops the file's list.
    bool coursesFromLine = false;
    for (const auto& [code, value] : given) {
      if (code == kHelp) options.Help = true;
      if (code == kVersion) options.Version = true;
      Apply(options, code, value, coursesFromLine);
    }
    // Reached only when nothing threw, so half-applied options never leave together with an Error.
    result.Options = options;
  } catch (const std::invalid_argument& error) {
    result.Error = error.what();
  }
  return result;
}

// The defaults and ranges are typed out by hand; a change to THostOptions or to the limits above
// must be repeated here.
std::string HostUsage() {
  return "Usage: velmora-host [OPTION]...\n"
         "Hosts a Velmora network race with nobody at it: no window, graphics or sound.\n"
         "\n"
         "  --port N          UDP port of the session (default 6331)\n"
         "  --name TEXT       the session's name, as players see it\n"
         "  --course FILE     a course to race; repeat it for a list raced in turn\n"
         "  --laps N          laps of every race (0: each course's own)\n"
         "  --drivers N       computer cars the host drives\n"
         "  --skill N         their skill, 0 to 10\n"
         "  --players N       most players let in (0: as many as a session holds)\n"
         "  --start-when N    the first race starts when N players are in (default 2)\n"
         "  --start-after S   or S seconds after the first player joined (default 60)\n"
         "  --lobby-wait S    seconds from a finish to the next race (default 10)\n"
         "  --status FILE     keep FILE up to date with players, race and traffic\n"
         "  --config FILE     read these keys from the [host] section of an INI file first\n"
         "  --help            show this and exit\n"
         "  --version         show the version and exit\n";
}

}  // namespace velmora
