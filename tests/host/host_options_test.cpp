// The dedicated host's command line and config file.
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Feeds made-up command lines and config files to the option reader and checks that it gives back
// either filled Options or an Error. Config writes a file in the temporary folder, Read builds an
// argument list that can name it, and the test removes the file at its end. Read takes its
// arguments by value because it puts the program's name in front. That has to happen before the
// pointers are collected, since the insertion moves the strings.
THostOptionsResult Read(std::vector<std::string> args) {
  args.insert(args.begin(), "velmora-host");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // The count passed on leaves out this closing null, just as the arguments of main do.
  argv.push_back(nullptr);
  return ReadHostOptions(static_cast<int>(args.size()), argv.data());
}

std::string Config(const std::string& text) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("velmora-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                             std::to_string(std::hash<std::string>{}(text)) + ".ini"))
                               .string();
  // The unnamed stream closes at the end of this statement, so the whole text is written before
  // the file's name is handed out.
  std::ofstream(file) << text;
  return file;
}

TEST(HostOptionsTest, TheCommandLineWinsOverTheConfigFileWhateverTheOrder) {
  const std::string file = Config("[host]\nport = 7000\nname = Evening races\ncourse = a.dat\ncourse = b.dat\n"
                                  "start-after = 30\n");
  const THostOptionsResult fromFile = Read({"--config", file});
  ASSERT_TRUE(fromFile.Options) << fromFile.Error;
  EXPECT_EQ(fromFile.Options->Port, 7000);
  EXPECT_EQ(fromFile.Options->Name, "Evening races");
  EXPECT_EQ(fromFile.Options->Courses, (std::vector<std::string>{"a.dat", "b.dat"}));
  EXPECT_DOUBLE_EQ(fromFile.Options->StartAfter, 30);

  // The file comes after --port and between the two courses, so a reader that simply let the later
  // value win would end on port 7000.
  const THostOptionsResult over = Read({"--port", "7001", "--course", "c.dat", "--config", file, "--course", "d.dat"});
  ASSERT_TRUE(over.Options) << over.Error;
  EXPECT_EQ(over.Options->Port, 7001);
  EXPECT_EQ(over.Options->Name, "Evening races");
  // The command line's courses replace the file's list.
  EXPECT_EQ(over.Options->Courses, (std::vector<std::string>{"c.dat", "d.dat"}));
  std::filesystem::remove(file);
}

TEST(HostOptionsTest, RefusesWhatItCannotUseWithOneLine) {
  const std::string unknownKey = Config("[host]\nprot = 7000\n");
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "0"},        {"--port", "65536"},     {"--port", "12x"},  {"--laps", "-1"},
      {"--skill", "11"},      {"--players", "32"},     {"--start-when", "0"}, {"--start-after", "-1"},
      {"--lobby-wait", "nan"}, {"--lobby-wait", "1e9"}, {"--name", ""},     {"--bogus"},
      {"--port"},             {"stray"},               {"--config", "/nonexistent/host.ini"},
      {"--config", unknownKey},
  };
  for (const auto& args : cases) {
    const THostOptionsResult result = Read(args);
    EXPECT_FALSE(result.Options) << args.front();
    EXPECT_FALSE(result.Error.empty()) << args.front();
    EXPECT_EQ(result.Error.find('\n'), std::string::npos) << result.Error;
  }
  std::filesystem::remove(unknownKey);
}

}  // namespace
}  // namespace velmora
