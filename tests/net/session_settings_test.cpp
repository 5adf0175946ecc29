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

TEST(SessionSettingsTest, PlayersPerAddressIsAWholeNumberWithinTheSessionOrTheDefault) {
  const tests::TTempFolder folder;
  const std::string file = folder.File("settings.ini");
  EXPECT_EQ(ReadPlayersPerAddressSetting(file), 8u);
  EXPECT_EQ(ReadSetting("network", "players_per_address", file), "8");
  const struct {
    const char* Text;
    std::size_t Read;
  } cases[] = {{"12", 12}, {"1", 1}, {"32", 32}, {"0", 8}, {"33", 8}, {"-3", 8},
               {"4x", 8},  {"", 8},  {"many", 8}, {"99999999999999999999", 8}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteSetting("network", "players_per_address", c.Text, file));
    EXPECT_EQ(ReadPlayersPerAddressSetting(file), c.Read) << c.Text;
  }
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
