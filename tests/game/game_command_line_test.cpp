/*
 * Checks the parsing of the game's command line and the checks made on a start course or replay
 * file. Two table-driven tests pass argument lists, without a program name, to
 * ParseGameCommandLine and compare the action, file names or error text that come back. The last
 * test calls StartCourseProblem and StartReplayProblem on real files; both return a description of
 * the problem. The tests share no state, so they can run in any order.
 */
#include "game/game_command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"

namespace velmora {
namespace {

using TAction = TGameCommandLine::TAction;

// One accepted argument list and the result it must parse to; an empty Course or Replay means that
// none was given.
struct TAccepted {
  std::vector<std::string> Arguments;
  TAction Action;
  std::string Course;
  std::string Replay;
};

TEST(GameCommandLine, AcceptsEveryFormGetoptKnows) {
  // A bare "--" ends the options, so "--replay" after it is a course file of that name and not the
  // option.
  const std::vector<TAccepted> cases = {
      {{}, TAction::Play, "", ""},
      {{"hill.dat"}, TAction::Play, "hill.dat", ""},
      {{"--replay", "race.rpl"}, TAction::Play, "", "race.rpl"},
      {{"--replay=race.rpl"}, TAction::Play, "", "race.rpl"},
      {{"--rep", "race.rpl"}, TAction::Play, "", "race.rpl"},  // a unique abbreviation
      {{"--", "-odd.dat"}, TAction::Play, "-odd.dat", ""},
      {{"--", "--replay"}, TAction::Play, "--replay", ""},
      {{"--courses"}, TAction::ListCourses, "", ""},
      {{"--help"}, TAction::Help, "", ""},
      {{"-h"}, TAction::Help, "", ""},
      {{"hill.dat", "--help"}, TAction::Help, "", ""},  // help wins over anything else
      {{"--bogus", "--help"}, TAction::Refuse, "", ""},  // but not over a mistake before it
      {{"--version"}, TAction::Version, "", ""},
      {{"-V"}, TAction::Version, "", ""},
  };
  for (const TAccepted& c : cases) {
    const std::string shown = ::testing::PrintToString(c.Arguments);
    const TGameCommandLine parsed = ParseGameCommandLine(c.Arguments);
    // The parser's own error is added so that an unexpected refusal explains itself.
    EXPECT_EQ(parsed.Action, c.Action) << shown << ": " << parsed.Error;
    // File names matter only when a game starts: for {"hill.dat", "--help"} just the Help action
    // is checked, not what became of hill.dat.
    if (c.Action != TAction::Play) continue;
    EXPECT_EQ(parsed.Course, c.Course) << shown;
    EXPECT_EQ(parsed.Replay, c.Replay) << shown;
  }
}

TEST(GameCommandLine, RefusesWithOneLineSayingWhatIsWrong) {
  // Error texts are compared whole, so any rewording must be made here too. An unknown option is
  // named without its value: "--bogus=1" is reported as --bogus.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--replay"}, "--replay needs a replay file"},
      {{"--replay="}, "--replay needs a replay file"},
      {{"--replay", "a.rpl", "--replay", "b.rpl"}, "one replay at a time: --replay is given twice"},
      {{"--courses=yes"}, "--courses takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--bogus"}, "unknown option --bogus (see velmora --help)"},
      {{"--bogus=1"}, "unknown option --bogus (see velmora --help)"},
      {{"-x"}, "unknown option -x (see velmora --help)"},
      {{"a.dat", "b.dat"}, "one course at a time, not a.dat and b.dat"},
      {{""}, "the course file name is empty"},
      {{"--courses", "a.dat"}, "--courses lists the courses and starts no game: give it alone"},
      {{"a.dat", "--replay", "r.rpl"}, "a course or --replay, not both: a replay brings its own course"},
  };
  for (const auto& [arguments, error] : cases) {
    const TGameCommandLine parsed = ParseGameCommandLine(arguments);
    EXPECT_EQ(parsed.Action, TAction::Refuse) << ::testing::PrintToString(arguments);
    EXPECT_EQ(parsed.Error, error) << ::testing::PrintToString(arguments);
  }
}

TEST(GameCommandLine, UsageNamesEveryOption) {
  for (const char* option : {"--replay", "--courses", "--help", "-h", "--version", "-V", "--"}) {
    EXPECT_NE(std::string(kGameUsage).find(option), std::string::npos) << option;
  }
}

TEST(GameCommandLine, JudgesTheStartCourseAndReplayBeforeTheWindow) {
  const tests::TTempFolder folder;
  const std::string missing = (folder.Path() / "missing.dat").string();
  // A folder is something the loader cannot open for all that it exists.
  const std::string notAFile = (folder.Path() / "folder.dat").string();
  std::filesystem::create_directory(notAFile);
  const std::string replay = (folder.Path() / "damaged.rpl").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before StartReplayProblem reads it.
  std::ofstream(replay) << "not a replay\n";

  // An empty string means the course can be used.
  EXPECT_EQ(StartCourseProblem(VELMORA_SOURCE_DIR "/data/map1.dat"), "");
  for (const std::string& path : {missing, notAFile}) {
    const std::string problem = StartCourseProblem(path);
    EXPECT_NE(problem, "") << path;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  }
  // The message must name the path, so the player can see which file was meant.
  EXPECT_NE(StartCourseProblem(missing).find(missing), std::string::npos);
  for (const std::string& path : {(folder.Path() / "missing.rpl").string(), replay}) {
    const std::string problem = StartReplayProblem(path);
    EXPECT_NE(problem, "") << path;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace velmora
