// The name a newcomer plays under when its own is taken.

#include "net/player_name_suffix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/session_protocol.h"

namespace velmora {
namespace {

TEST(PlayerNameSuffixTest, ATakenNameGetsTheFirstFreeNumber) {
  const struct {
    const char* Wanted;
    std::vector<std::string> Taken;
    const char* Given;
  } cases[] = {
      {"Gil", {"Hosty"}, "Gil"},
      {"Hosty", {"Hosty"}, "Hosty (2)"},
      {"hOSTY", {"Hosty"}, "hOSTY (2)"},
      {"Hosty", {"Hosty", "Hosty (2)"}, "Hosty (3)"},
      {"Hosty", {"Hosty", "Hosty (3)"}, "Hosty (2)"},
      // Someone who chose the suffixed name is not fooled into a third copy of it.
      {"Hosty (2)", {"Hosty", "Hosty (2)"}, "Hosty (2) (2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UniquePlayerName(c.Wanted, c.Taken), c.Given) << c.Wanted;
  }
}

TEST(PlayerNameSuffixTest, ALongNameIsShortenedOnACharacterBoundaryToStayValid) {
  // Two-byte characters all the way, so a cut at any odd byte would split one.
  std::string wanted;
  while (wanted.size() < MaxNameSize) wanted += "\xC3\xA9";
  const std::string given = UniquePlayerName(wanted, {wanted});
  EXPECT_TRUE(IsValidName(given));
  EXPECT_LE(given.size(), MaxNameSize);
  EXPECT_TRUE(given.ends_with(" (2)"));
  const std::string base = given.substr(0, given.size() - 4);
  EXPECT_EQ(base.size() % 2, 0u);
  EXPECT_TRUE(wanted.starts_with(base));
}

}  // namespace
}  // namespace velmora
