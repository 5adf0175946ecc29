/*
 * Checks the warning given when a folder for saved data cannot be used. The first path holds
 * settings, the second records and replays, and the text depends on which of them fails. The calls
 * share one temporary root and run in order, as later checks look at what earlier ones made.
 */
#include "replay/storage_warning.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(StorageWarningTest, NamesWhatIsLostAndWhere) {
  const tests::TTempFolder root;
  const std::string good = root.File("good/");
  // A plain file where a folder should be: no one, root included, can make files in it.
  const std::string blocked = root.File("blocked");
  { std::FILE* f = std::fopen(blocked.c_str(), "w"); std::fclose(f); }
  // The path leads through a plain file, so the folder can't be created either.
  const std::string bad = blocked + "/velmora/";

  EXPECT_EQ(StorageWarning(good, good), "");
  EXPECT_EQ(StorageWarning(good, root.File("good/data/")), "");
  EXPECT_TRUE(fs::is_directory(root.File("good/data/"))) << "a missing folder is made";
  // The only entry expected is the "data" folder made by the call above.
  EXPECT_EQ(fs::directory_iterator(good)->path().filename(), "data") << "the check leaves nothing behind";
  EXPECT_EQ(StorageWarning(bad, good), "Settings are not saved: " + bad + " cannot be written");
  EXPECT_EQ(StorageWarning(good, bad), "Records and replays are not saved: " + bad + " cannot be written");
  EXPECT_EQ(StorageWarning(bad, bad), "Nothing is saved: " + bad + " cannot be written");
  EXPECT_EQ(StorageWarning("", ""), "Nothing is saved: there is no home folder");
}

}  // namespace
}  // namespace velmora
