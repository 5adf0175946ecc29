/*
 * Checks how the per-user folders are worked out, how small files are written and read back, and
 * how content hashes and secrets compare. The folder tests change HOME and the XDG variables
 * through a scoped guard, so each case sets up its environment before it asks for a folder. The
 * file tests work on real files inside a temporary folder, and the hash tests need no set-up.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/atomic_file.h"
#include "common/content_hash.h"
#include "common/user_folders.h"
#include "temp_folder.h"

namespace velmora {
namespace {

using tests::TTempFolder;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
  // The name is kept as a pointer, so it must outlive the guard; the string literals used here do.
  // The old value is copied, because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* const old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    // Null removes the variable, which is a different case from setting it to an empty string.
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

private:
  const char* name_;
  // Tells a variable that was unset from one that was set but empty, so that each is put back as
  // it was.
  bool had_ = false;
  std::string old_;
};

TEST(UserFoldersTest, XdgVariablesWinAndRelativeOnesFallBackToHome) {
  const ScopedEnv home("HOME", "/home/racer");
  {
    // With or without a trailing slash on the variable, the result has exactly one slash before
    // the program's folder.
    const ScopedEnv data("XDG_DATA_HOME", "/srv/data/");
    const ScopedEnv cache("XDG_CACHE_HOME", "/srv/cache");
    EXPECT_EQ(UserDataFolder(), "/srv/data/velmora/");
    EXPECT_EQ(UserCacheFolder(), "/srv/cache/velmora/");
  }
  const ScopedEnv data("XDG_DATA_HOME", "relative/data");
  const ScopedEnv cache("XDG_CACHE_HOME", nullptr);
  EXPECT_EQ(UserDataFolder(), "/home/racer/.local/share/velmora/");
  EXPECT_EQ(UserCacheFolder(), "/home/racer/.cache/velmora/");
}

// A service or root started with no HOME still has a home folder of its own.
TEST(UserFoldersTest, WithoutHomeThePasswordDatabaseNamesTheHomeFolder) {
  const ScopedEnv data("XDG_DATA_HOME", nullptr);
  const passwd* const entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, since a later getpwuid call may overwrite the entry.
  std::string expected = entry->pw_dir;
  while (expected.size() > 1 && expected.back() == '/') expected.pop_back();
  // Unset, empty and relative values must all lead to the password database's folder.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
    SCOPED_TRACE(value != nullptr ? value : "unset");
    const ScopedEnv home("HOME", value);
    EXPECT_EQ(HomeFolder(), expected);
    EXPECT_EQ(UserDataFolder(), expected + "/.local/share/velmora/");
  }
  const ScopedEnv home("HOME", "/home/ann/");
  EXPECT_EQ(HomeFolder(), "/home/ann");
}

TEST(AtomicFileTest, ReplacesWholeKeepsModeAndLeavesNoTemporaryFile) {
  const TTempFolder folder;
  const std::string sub = folder.File("a/b/c");
  ASSERT_TRUE(MakeFolders(sub));
  const std::string file = sub + "/records";
  ASSERT_TRUE(WriteFileAtomically(file, "one\n"));
  // The second write must carry this mode over to the replaced file.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomically(file, "two\n"));
  EXPECT_EQ(ReadSmallFile(file, 100), "two\n");
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  int entries = 0;
  // A temporary file left beside the target would make this count 2.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(sub)) ++entries;
  EXPECT_EQ(entries, 1);
  // A folder that cannot be written: the write fails and nothing changes.
  EXPECT_FALSE(WriteFileAtomically(folder.File("missing/records"), "x"));
}

TEST(AtomicFileTest, ReadingRefusesOversizeMissingAndNonRegularFiles) {
  const TTempFolder folder;
  const std::string file = folder.File("f");
  std::ofstream(file) << "0123456789";
  EXPECT_EQ(ReadSmallFile(file, 10), "0123456789");
  // The limit is inclusive: ten bytes pass at 10, and at 9 the read fails instead of returning the
  // first nine.
  EXPECT_FALSE(ReadSmallFile(file, 9));
  EXPECT_FALSE(ReadSmallFile(folder.File("none"), 10));
  EXPECT_FALSE(ReadSmallFile(folder.Path().string(), 10));
  const std::string fifo = folder.File("fifo");
  // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadSmallFile(fifo, 10));
}

TEST(ContentHashTest, KnownDigestAndShape) {
  // BLAKE2b-256 of "abc" (RFC 7693's test input, 32-byte digest).
  EXPECT_EQ(ContentHash("abc"), "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
  EXPECT_TRUE(IsContentHash(ContentHash("")));
  EXPECT_FALSE(IsContentHash("BDDD813C634239723171EF3FEE98579B94964E3BB1CB3E427262C8C068D52319"));
  EXPECT_FALSE(IsContentHash("../../etc/passwd"));
  EXPECT_TRUE(SecretsEqual("token", "token"));
  EXPECT_FALSE(SecretsEqual("token", "tokex"));
  EXPECT_FALSE(SecretsEqual("token", "toke"));
}

}  // namespace
}  // namespace velmora
