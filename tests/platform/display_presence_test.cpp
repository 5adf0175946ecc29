/*
 * Table test of MissingDisplayReason, which gets the display, Wayland and driver names as
 * arguments, so no row depends on the environment the test runs in.
 */
#include "platform/display_presence.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DisplayPresence, OnlyNoDisplayAtAllIsMissing) {
  struct TCase {
    const char* Display;
    const char* Wayland;
    const char* Driver;
    bool Missing;
  };
  const TCase cases[] = {
      {nullptr, nullptr, nullptr, true},
      {"", "", "", true},  // set but empty names no display either
      {":0", nullptr, nullptr, false},
      {nullptr, "wayland-0", nullptr, false},
      {nullptr, nullptr, "offscreen", false},  // asked for on purpose
  };
  for (const TCase& c : cases) {
    // An empty reason means a display was found, hence the negation of Missing.
    EXPECT_EQ(MissingDisplayReason(c.Display, c.Wayland, c.Driver).empty(), !c.Missing)
        << (c.Display ? c.Display : "-") << " " << (c.Wayland ? c.Wayland : "-") << " " << (c.Driver ? c.Driver : "-");
  }
}

}  // namespace
}  // namespace velmora
