/*
 * Builds a game layout step by step in a temporary folder and checks which data folder is chosen
 * after each step.
 */
#include "common/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, BesideTheProgramFirstThenUnderTheInstallPrefix) {
  const velmora::tests::TTempFolder root;
  const fs::path bin = root.Path() / "bin";
  fs::create_directories(bin);
  const std::string programFolder = bin.string() + "/";
  EXPECT_EQ(DataFolderFor(programFolder), programFolder + "data/") << "nothing there: the usual name";

  fs::create_directories(root.Path() / "share" / "velmora");
  EXPECT_EQ(DataFolderFor(programFolder), root.Path().string() + "/share/velmora/");

  // Both candidates exist from here on, so this check settles their order.
  fs::create_directories(bin / "data");
  EXPECT_EQ(DataFolderFor(programFolder), programFolder + "data/");
}

}  // namespace
}  // namespace velmora
