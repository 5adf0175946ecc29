// The Join form's address, with or without a port.
#include "net/join_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

TEST(JoinAddressTest, APortFollowsTheLastColonOfAHostOrBracketedAddress) {
  const struct {
    std::string Text;
    std::string Host;
    std::optional<uint16_t> Port;
  } cases[] = {
      {"", "", {}},
      {"192.168.1.5", "192.168.1.5", {}},
      {"race.example.org:6400", "race.example.org", 6400},
      {"127.0.0.1:1", "127.0.0.1", 1},
      {"[::1]:6400", "::1", 6400},
      {"[::1]", "::1", {}},
      {"::1", "::1", {}},
      {"fe80::1:6400", "fe80::1:6400", {}},
      // Not a port: the whole text stays the host, which the session then cannot find.
      {"host:0", "host:0", {}},
      {"host:65536", "host:65536", {}},
      {"host:", "host:", {}},
      {"host:64x", "host:64x", {}},
      {"[::1]x", "[::1]x", {}},
      {"[::1:80", "[::1:80", {}},
  };
  for (const auto& c : cases) {
    const TJoinAddress address = ParseJoinAddress(c.Text);
    EXPECT_EQ(address.Host, c.Host) << c.Text;
    EXPECT_EQ(address.Port, c.Port) << c.Text;
  }
}

}  // namespace
}  // namespace velmora
