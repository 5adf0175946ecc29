/*
 * Checks that the resolution and detail settings survive the trip through settings.ini in both
 * directions. Text written straight into the file is read back as choices, and choices stored by
 * the write functions are read again. All steps share one temporary program folder, which must be
 * set before the first read.
 */
#include "common/view_quality_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/settings.h"
#include "common/temp_folder.h"

namespace velmora {
namespace {

TEST(ViewQualitySettingsTest, TheVideoSectionsWordsAreReadAndKept) {
  const tests::TTempFolder folder;
  SetProgramFolderForTesting(folder.Path().string());
  struct TCase {
    const char* Contents;
    TResolutionChoice Resolution;
    TDetailLevel Detail;
  };
  const TCase cases[] = {
      {"", TResolutionChoice::Auto, TDetailLevel::High},  // first run: the defaults
      {"[video]\nresolution=100\ndetail=medium\n", TResolutionChoice::Full, TDetailLevel::Medium},
      {"[video]\nresolution=75\ndetail=low\n", TResolutionChoice::ThreeQuarters, TDetailLevel::Low},
      {"[video]\nresolution=50\ndetail=high\n", TResolutionChoice::Half, TDetailLevel::High},
      {"[video]\nresolution=25\ndetail=ultra\n", TResolutionChoice::Auto, TDetailLevel::High},  // none of ours
      {"[video]\nresolution=Auto %\ndetail=\n", TResolutionChoice::Auto, TDetailLevel::High},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Contents);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // read below.
    std::ofstream(folder.File("settings.ini"), std::ios::trunc) << c.Contents;
    const TViewQuality quality = ReadViewQuality();
    EXPECT_EQ(quality.Resolution, c.Resolution);
    EXPECT_EQ(quality.Detail, c.Detail);
  }
  std::ofstream(folder.File("settings.ini"), std::ios::trunc) << "";
  // Called only for its side effect: the file was just emptied, so the words found next must come
  // from this read.
  ReadViewQuality();
  EXPECT_EQ(ReadSetting("video", "resolution"), "auto") << "the defaults are written for the player to find";
  EXPECT_EQ(ReadSetting("video", "detail"), "high");

  // What the Options rows write is what the next start reads.
  for (const TResolutionChoice choice :
       {TResolutionChoice::Full, TResolutionChoice::ThreeQuarters, TResolutionChoice::Half, TResolutionChoice::Auto}) {
    // All twelve pairs are tried, and both values are written before either is read, so a detail
    // write that lost the resolution would show.
    for (const TDetailLevel level : {TDetailLevel::Low, TDetailLevel::Medium, TDetailLevel::High}) {
      WriteResolutionChoice(choice);
      WriteDetailLevel(level);
      EXPECT_EQ(ReadViewQuality().Resolution, choice);
      EXPECT_EQ(ReadViewQuality().Detail, level);
    }
  }
  SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace velmora
