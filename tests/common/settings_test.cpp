#include "common/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/executable_path.h"
#include "common/temp_folder.h"
#include "common/video_settings.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  // A new file rather than a truncated one: ext4 flushes files that were truncated and
  // rewritten, which slows the many rounds below down for nothing.
  fs::remove(path);
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(FFolder.Path().empty()); }

  velmora::tests::TTempFolder FFolder;
  const std::string FFile = FFolder.File("settings.ini");
};

TEST_F(SettingsTest, FirstRunCreatesTheFileWithTheDefaults) {
  EXPECT_TRUE(EnsureSetting("Video", "Width", "800", FFile));
  EXPECT_TRUE(EnsureSetting("Video", "Height", "600", FFile));
  EXPECT_TRUE(EnsureSetting("Sound", "Volume", "75", FFile));
  EXPECT_EQ(ReadSetting("Video", "Width", FFile), "800");
  EXPECT_EQ(ReadSetting("Video", "Height", FFile), "600");
  EXPECT_EQ(ReadSetting("Sound", "Volume", FFile), "75");
  EXPECT_EQ(ReadSetting("Sound", "Missing", FFile), "ERROR");
  EXPECT_EQ(ReadSetting("Missing", "Volume", FFile), "ERROR");
  // Readable and editable by hand.
  EXPECT_EQ(ReadText(FFile), "[Video]\nWidth=800\nHeight=600\n\n\n[Sound]\nVolume=75\n");
}

// The value a user of a setting ends up with after EnsureSetting(default) + ReadSetting.
struct TEffectiveValueCase {
  const char* Name;
  std::optional<std::string> Contents;  // none: no file
  bool ReadOnly;
  bool Writes;  // what EnsureSetting returns
  const char* Expected;
};

const TEffectiveValueCase EffectiveValueCases[] = {
    {"NoFile", std::nullopt, false, true, "800"},
    {"EmptyFile", "", false, true, "800"},
    {"OtherSectionOnly", "[Sound]\nVolume=75\n", false, true, "800"},
    {"EmptyValue", "[Video]\nWidth=\n", false, true, "800"},
    {"ErrorValue", "[Video]\nWidth=ERROR\n", false, true, "800"},
    {"LowerCaseErrorIsAValue", "[Video]\nWidth=error\n", false, true, "error"},
    {"UserValue", "[Video]\nWidth=1024\n", false, true, "1024"},
    {"UserValueWithBlanks", "[video]\n  width =  1024  \n", false, true, "1024"},
    {"ReadOnlyWithoutSection", "[Sound]\nVolume=75\n", true, false, "ERROR"},
    {"ReadOnlyWithValue", "[Video]\nWidth=1024\n", true, true, "1024"},
    {"ReadOnlyWithEmptyValue", "[Video]\nWidth=\n", true, false, ""},
};

TEST_F(SettingsTest, EffectiveValueAfterEnsureAndRead) {
  for (const TEffectiveValueCase& test : EffectiveValueCases) {
    SCOPED_TRACE(test.Name);
    fs::remove(FFile);
    if (test.Contents) {
      WriteText(FFile, *test.Contents);
      if (test.ReadOnly) {
        fs::permissions(FFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      }
    }
    EXPECT_EQ(EnsureSetting("Video", "Width", "800", FFile), test.Writes);
    EXPECT_EQ(ReadSetting("Video", "Width", FFile), test.Expected);
    if (test.ReadOnly) {
      EXPECT_EQ(ReadText(FFile), *test.Contents);
      EXPECT_EQ(FolderEntries(FFolder.Path()), std::vector<std::string>{"settings.ini"});
    }
    if (test.Contents && std::string(test.Expected) == "1024") {
      EXPECT_EQ(ReadText(FFile), *test.Contents) << "a user-typed value must not be rewritten";
    }
  }
}

TEST_F(SettingsTest, FileThatCannotBeCreatedReadsAsMissing) {
  const std::string inMissingFolder = FFolder.File("no-such-folder/settings.ini");
  EXPECT_FALSE(EnsureSetting("Video", "Width", "800", inMissingFolder));
  EXPECT_FALSE(WriteSetting("Video", "Width", "800", inMissingFolder));
  EXPECT_EQ(ReadSetting("Video", "Width", inMissingFolder), "ERROR");
  EXPECT_FALSE(fs::exists(FFolder.Path() / "no-such-folder"));

  // A folder where the file should be is no file either.
  EXPECT_FALSE(WriteSetting("Video", "Width", "800", FFolder.Path().string()));
  EXPECT_EQ(ReadSetting("Video", "Width", FFolder.Path().string()), "ERROR");
}

TEST_F(SettingsTest, NamesAreCaseInsensitiveAndWritesUpdateInPlace) {
  WriteText(FFile, "; Velmora settings\n[Video]\nWidth=800\nHeight=600\n[Sound]\nVolume=75\n");
  EXPECT_EQ(ReadSetting("VIDEO", "width", FFile), "800");

  ASSERT_TRUE(WriteSetting("video", "WIDTH", "1024", FFile));
  EXPECT_EQ(ReadSetting("Video", "Width", FFile), "1024");
  EXPECT_EQ(ReadSetting("Video", "Height", FFile), "600");
  EXPECT_EQ(ReadSetting("Sound", "Volume", FFile), "75");
  const std::string text = ReadText(FFile);
  EXPECT_NE(text.find("; Velmora settings"), std::string::npos);
  EXPECT_EQ(text.find("WIDTH"), std::string::npos) << "the key must be updated, not added again";
}

TEST_F(SettingsTest, EveryCallSeesTheFileAsItIsNow) {
  ASSERT_TRUE(WriteSetting("Video", "Width", "800", FFile));
  WriteText(FFile, "[Video]\nWidth=1280\n");  // edited by hand while the game runs
  EXPECT_EQ(ReadSetting("Video", "Width", FFile), "1280");
  ASSERT_TRUE(WriteSetting("Video", "Height", "720", FFile));
  EXPECT_EQ(ReadSetting("Video", "Width", FFile), "1280");
  // The same file, the same size, within the same tick of the file system's clock.
  std::ofstream(FFile, std::ios::binary | std::ios::in | std::ios::out) << "[Video]\nWidth=1281\n";
  EXPECT_EQ(ReadSetting("Video", "Width", FFile), "1281");
  fs::remove(FFile);
  EXPECT_EQ(ReadSetting("Video", "Width", FFile), "ERROR");
}

TEST_F(SettingsTest, WriteReplacesTheFileAtomicallyAndKeepsItsPermissions) {
  WriteText(FFile, "[Video]\nWidth=800\n");
  fs::permissions(FFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat before {};
  ASSERT_EQ(::stat(FFile.c_str(), &before), 0);

  ASSERT_TRUE(WriteSetting("Video", "Width", "1024", FFile));

  struct stat after {};
  ASSERT_EQ(::stat(FFile.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place instead of renamed over";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(FFolder.Path()), std::vector<std::string>{"settings.ini"});
  EXPECT_EQ(ReadSetting("Video", "Width", FFile), "1024");
}

// A writable settings file in a folder the game may not add files to (an installed game's folder
// opened up for one file by its owner) is still written, in place, and nothing else appears.
TEST_F(SettingsTest, ReadOnlyFolderWritesAWritableFileInPlace) {
  WriteText(FFile, "[Video]\nWidth=800\n");
  const std::string readOnlyFile = FFolder.File("locked.ini");
  WriteText(readOnlyFile, "[Video]\nWidth=800\n");
  fs::permissions(readOnlyFile, fs::perms::owner_read);
  struct stat before {};
  ASSERT_EQ(::stat(FFile.c_str(), &before), 0);
  fs::permissions(FFolder.Path(), fs::perms::owner_read | fs::perms::owner_exec);

  const bool written = WriteSetting("Video", "Width", "1024", FFile);
  const bool writtenReadOnly = WriteSetting("Video", "Width", "1024", readOnlyFile);
  const bool created = WriteSetting("Video", "Width", "1024", FFolder.File("new.ini"));
  struct stat after {};
  const int statResult = ::stat(FFile.c_str(), &after);
  fs::permissions(FFolder.Path(), fs::perms::owner_all);

  EXPECT_TRUE(written);
  ASSERT_EQ(statResult, 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a file was made in a read-only folder";
  EXPECT_EQ(ReadText(FFile), "[Video]\nWidth=1024\n");
  EXPECT_FALSE(writtenReadOnly);
  EXPECT_EQ(ReadText(readOnlyFile), "[Video]\nWidth=800\n");
  EXPECT_FALSE(created);
  EXPECT_EQ(FolderEntries(FFolder.Path()), (std::vector<std::string>{"locked.ini", "settings.ini"}));
}

TEST_F(SettingsTest, WriteGoesThroughASymbolicLink) {
  const std::string real = FFolder.File("real.ini");
  WriteText(real, "[Video]\nWidth=800\n");
  fs::create_symlink(real, FFile);
  ASSERT_TRUE(WriteSetting("Video", "Width", "1024", FFile));
  EXPECT_TRUE(fs::is_symlink(FFile));
  EXPECT_EQ(ReadSetting("Video", "Width", real), "1024");
}

// A full disk shows up as a failing write() halfway through the new file; a file size limit
// produces exactly that without needing a full disk.
TEST_F(SettingsTest, FullDiskMidWriteLeavesTheOldFileIntact) {
  const std::string original = "[Video]\nWidth=800\n";
  WriteText(FFile, original);

  rlimit oldLimit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of being killed
  rlimit small = oldLimit;
  small.rlim_cur = 64;  // bytes
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = WriteSetting("Video", "Name", std::string(200, 'x'), FFile);
  ::setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadText(FFile), original);
  EXPECT_EQ(FolderEntries(FFolder.Path()), std::vector<std::string>{"settings.ini"});
  EXPECT_TRUE(WriteSetting("Video", "Name", std::string(200, 'x'), FFile));
}

TEST_F(SettingsTest, GarbageLinesAreNotKeys) {
  const std::string garbageCases[] = {
      std::string("\x01\x02\xff\xfe garbage\n=no key\nno equals sign\n[unterminated\n"
                  "[Video]\nWidth=800\n]]]\n"),
      // A zero-filled stretch, as a crash can leave behind, hides nothing after it.
      std::string(64, '\0') + "[Video]\nWidth=800\n" + std::string(16, '\0'),
      std::string("\xef\xbb\xbf[Video]\r\nWidth=800\r\n"),  // UTF-8 mark and Windows line ends
  };
  for (const std::string& contents : garbageCases) {
    SCOPED_TRACE(::testing::PrintToString(contents));
    WriteText(FFile, contents);
    EXPECT_EQ(ReadSetting("Video", "Width", FFile), "800");
    EXPECT_EQ(ReadSetting("Video", "Height", FFile), "ERROR");
    EXPECT_EQ(ReadSetting("unterminated", "Width", FFile), "ERROR");
    ASSERT_TRUE(WriteSetting("Video", "Height", "600", FFile));
    EXPECT_EQ(ReadSetting("Video", "Width", FFile), "800");
    EXPECT_EQ(ReadSetting("Video", "Height", FFile), "600");
  }
}

TEST_F(SettingsTest, RandomBytesNeitherCrashNorBlockWriting) {
  std::mt19937 random(20240309);
  for (int round = 0; round < 50; ++round) {
    std::string contents(static_cast<std::size_t>(random() % 2000), '\0');
    for (char& c : contents) {
      // Weighted towards the characters the parser cares about.
      static const char Special[] = "[]=;#\n\r \t\"<";
      c = random() % 4 == 0 ? Special[random() % (sizeof(Special) - 1)]
                            : static_cast<char>(random() % 256);
    }
    WriteText(FFile, contents);
    ReadSetting("Video", "Width", FFile);
    ASSERT_TRUE(WriteSetting("Velmora Test", "Key", "value", FFile));
    EXPECT_EQ(ReadSetting("velmora test", "key", FFile), "value");
  }
}

TEST_F(SettingsTest, RefusesWhatTheFileCannotHold) {
  const std::string original = "[Video]\nWidth=800\n";
  WriteText(FFile, original);
  EXPECT_FALSE(WriteSetting("Video", "Width", "8\n[Hack]\nx=1", FFile));
  EXPECT_FALSE(WriteSetting("Vid]eo", "Width", "1", FFile));
  EXPECT_FALSE(WriteSetting("Video", "Wi=dth", "1", FFile));
  EXPECT_FALSE(WriteSetting("Video", "", "1", FFile));
  EXPECT_FALSE(WriteSetting("", "Width", "1", FFile));
  EXPECT_FALSE(WriteSetting("Video", ";Width", "1", FFile));
  EXPECT_EQ(ReadText(FFile), original);
  EXPECT_EQ(ReadSetting("", "Width", FFile), "ERROR");
  EXPECT_EQ(ReadSetting("Video", "", FFile), "ERROR");
}

TEST(SettingsFileNameTest, LivesBesideTheExecutable) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(ExecutablePath().rfind(folder, 0), 0u);
  EXPECT_EQ(ExecutablePath().find('/', folder.size()), std::string::npos);
  // The test binary's folder holds no game data, so the file goes where an installed game's would.
  const velmora::tests::TTempFolder config;
  ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  EXPECT_EQ(SettingsFileName(), config.Path().string() + "/velmora/settings.ini");
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SettingsFileNameTest, TestsMayMoveTheProgramFolder) {
  const velmora::tests::TTempFolder folder;
  SetProgramFolderForTesting(folder.Path().string());
  EXPECT_EQ(ProgramFolder(), folder.Path().string() + "/");
  // The default file name follows, so the game's own calls land in the test's folder.
  EXPECT_TRUE(WriteSetting("Video", "Width", "800"));
  EXPECT_EQ(ReadSetting("Video", "Width", folder.File("settings.ini")), "800");
  SetProgramFolderForTesting("");
  EXPECT_EQ(ProgramFolder(), fs::path(ExecutablePath()).parent_path().string() + "/");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Where settings.ini goes for the ways a game can be laid out on disk.
TEST(SettingsFolderTest, BuildTreeKeepsItBesideTheProgramAndAnInstalledGameInTheUserConfig) {
  const velmora::tests::TTempFolder root;
  const fs::path config = root.Path() / "config";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string userFolder = config.string() + "/velmora/";

  const fs::path buildTree = root.Path() / "build";
  fs::create_directories(buildTree / "data");
  EXPECT_EQ(SettingsFolderFor(buildTree.string() + "/"), buildTree.string() + "/");
  EXPECT_FALSE(fs::exists(config)) << "nothing is made where it is not needed";

  // Installed: no data beside the program, whether or not its folder is writable.
  const fs::path bin = root.Path() / "prefix" / "bin";
  fs::create_directories(bin);
  EXPECT_EQ(SettingsFolderFor(bin.string() + "/"), userFolder);
  EXPECT_TRUE(fs::is_directory(userFolder));
  EXPECT_EQ(fs::status(userFolder).permissions(), fs::perms::owner_all);

  // A read-only build tree cannot take a new settings file...
  fs::permissions(buildTree, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(SettingsFolderFor(buildTree.string() + "/"), userFolder);
  // ...but one the owner left there is used where it is.
  fs::permissions(buildTree, fs::perms::owner_all);
  std::ofstream(buildTree / "settings.ini") << "[player]\nname=Ann\n";
  fs::permissions(buildTree, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(SettingsFolderFor(buildTree.string() + "/"), buildTree.string() + "/");
  fs::permissions(buildTree, fs::perms::owner_all);

  // A relative XDG_CONFIG_HOME is to be ignored: ~/.config then.
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  const std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", root.Path().c_str(), 1);
  EXPECT_EQ(SettingsFolderFor(bin.string() + "/"), root.Path().string() + "/.config/velmora/");
  ::setenv("HOME", oldHome.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The window's settings as the game reads them at start, from what a player may have typed.
TEST(VideoSettingsTest, UnusableSizesFallBackToTheDesignSizeAndFlagsReadAsZeroOrNot) {
  const velmora::tests::TTempFolder folder;
  SetProgramFolderForTesting(folder.Path().string());
  struct TCase {
    const char* Contents;
    int Width, Height;
    bool FullScreen, Vsync;
  };
  const TCase cases[] = {
      {"", 631, 758, false, true},  // first run: the defaults, written down
      {"[video]\nwidth=1024\nheight=600\nfullscreen=1\nvsync=0\n", 1024, 600, true, false},
      {"[video]\nwidth=100\nheight=600\n", 631, 600, false, true},    // too narrow for the forms
      {"[video]\nwidth=wide\nheight=600\n", 631, 600, false, true},   // not a number
      {"[video]\nwidth=800\nheight=99999\n", 800, 758, false, true},  // beyond any display
      {"[video]\nfullscreen=yes\nvsync=2\n", 631, 758, false, true},  // letters give 0
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Contents);
    std::ofstream(folder.File("settings.ini"), std::ios::trunc) << c.Contents;
    const TVideoSettings video = ReadVideoSettings();
    EXPECT_EQ(video.Width, c.Width);
    EXPECT_EQ(video.Height, c.Height);
    EXPECT_EQ(video.FullScreen, c.FullScreen);
    EXPECT_EQ(video.Vsync, c.Vsync);
  }
  EXPECT_EQ(ReadSetting("video", "width"), "631") << "the defaults are written for the player to find";
  SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace velmora
