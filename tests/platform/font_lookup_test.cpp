/*
 * Checks the choice between font files on made-up paths, then the real lookup on the machine
 * running the test.
 */
#include "platform/font_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

namespace velmora {
namespace {

TEST(FontLookupTest, TheVeryFaceFirstThenThePackagedFileThenASubstitute) {
  const std::string exact = "/home/ann/.local/share/fonts/ComicNeue-Bold.ttf";
  const std::string fixed = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
  const std::string substitute = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  struct TCase {
    const char* What;
    std::string Exact, Substitute;
    std::set<std::string> Present;
    std::string Chosen;
  };
  // A path counts only if it is in Present: the stale cache row names exact, which is absent, so
  // fixed wins. With nothing present the answer is still fixed, not an empty string.
  const TCase cases[] = {
      {"fontconfig knows the face", exact, "", {exact, fixed}, exact},
      {"a stale fontconfig cache", exact, "", {fixed}, fixed},
      {"only a substitute, the packaged file there", "", substitute, {fixed, substitute}, fixed},
      {"only a substitute", "", substitute, {substitute}, substitute},
      {"nothing at all", "", "", {}, fixed},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The lambda takes the place of the file system, so none of these paths has to exist.
    EXPECT_EQ(ChooseGameFont(c.Exact, c.Substitute, fixed, [&](const std::string& f) { return c.Present.count(f) > 0; }),
              c.Chosen);
  }
}

TEST(FontLookupTest, FindsAReadableFontOnThisMachine) {
  const std::string file = FindGameFont();
  EXPECT_EQ(::access(file.c_str(), R_OK), 0) << file;
}

}  // namespace
}  // namespace velmora
