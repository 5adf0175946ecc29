#include "net/session_settings.h"

#include <gtest/gtest.h>

#include "common/settings.h"
#include "common/temp_folder.h"

namespace velmora {
namespace {

TEST(SessionSettingsTest, BroadcastAddressComesFromTheNetworkSection) {
  const tests::TTempFolder folder;
  const std::string file = folder.File("settings.ini");

  // First run: the default goes into the file, so a player can find and edit it.
  EXPECT_EQ(ReadBroadcastAddressSetting(file), "255.255.255.255");
  EXPECT_EQ(ReadSetting("network", "broadcast", file), "255.255.255.255");

  ASSERT_TRUE(WriteSetting("Network", "Broadcast", "192.168.7.255", file));
  EXPECT_EQ(ReadBroadcastAddressSetting(file), "192.168.7.255");
}

TEST(SessionSettingsTest, UnwritableFileStillGivesTheDefault) {
  const tests::TTempFolder folder;
  // A folder where the file should be: nothing can be read or written there.
  const std::string file = folder.File("settings.ini");
  std::filesystem::create_directory(file);
  EXPECT_EQ(ReadBroadcastAddressSetting(file), "255.255.255.255");
}

}  // namespace
}  // namespace velmora
