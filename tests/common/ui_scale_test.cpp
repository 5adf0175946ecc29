#include "common/ui_scale.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/settings.h"
#include "common/temp_folder.h"

namespace velmora {
namespace {

using C = TUiScaleChoice;

TEST(UiScaleTest, FollowsTheWindowOrTheChoiceWithinWhatFits) {
  struct TCase {
    C Choice;
    int Width, Height;  // pixels of the drawable
    float Scale;
  };
  const TCase cases[] = {
      {C::Auto, 631, 758, 1.0f},     // the first window: exactly as laid out
      {C::Auto, 1262, 1516, 2.0f},   // twice the size, twice the forms
      {C::Auto, 1920, 1080, 1.25f},  // 1.42: down to the quarter
      {C::Auto, 1900, 1136, 1.25f},  // 1.499...: still a quarter below
      {C::Auto, 1900, 1137, 1.5f},
      {C::Auto, 1366, 700, 1.0f},    // smaller than laid out: never shrunk
      {C::Auto, 400, 300, 1.0f},
      {C::Auto, 631, 1516, 1.0f},    // tall and narrow: the forms must still fit across
      {C::Percent100, 2560, 1600, 1.0f},
      {C::Percent125, 631, 758, 1.0f},  // a fixed choice that does not fit is lowered
      {C::Percent150, 1920, 1200, 1.5f},
      {C::Percent200, 1920, 1200, 1.5f},
      {C::Percent200, 1262, 1516, 2.0f},
      {C::Percent200, 0, 0, 1.0f},  // a window not there yet
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UiScaleSettingText(c.Choice) + " " + std::to_string(c.Width) + "x" + std::to_string(c.Height));
    EXPECT_FLOAT_EQ(UiScaleFor(c.Choice, c.Width, c.Height), c.Scale);
  }
}

TEST(UiScaleTest, LayoutSidesCoverTheDrawableAndNeverVanish) {
  EXPECT_EQ(LayoutSide(758, 1.0f), 758);
  EXPECT_EQ(LayoutSide(1516, 2.0f), 758);
  EXPECT_EQ(LayoutSide(1081, 1.25f), 864);  // 864.8: a part pixel at the edge is left out
  EXPECT_EQ(LayoutSide(0, 2.0f), 1);
  EXPECT_EQ(LayoutSide(500, 0.0f), 500);
}

TEST(UiScaleTest, TheSettingIsReadKeptAndStepped) {
  const tests::TTempFolder folder;
  SetProgramFolderForTesting(folder.Path().string());
  const std::pair<const char*, C> cases[] = {
      {"", C::Auto},
      {"[video]\nui_scale=150\n", C::Percent150},
      {"[video]\nui_scale=200\n", C::Percent200},
      {"[video]\nui_scale=175\n", C::Auto},  // none of ours
      {"[video]\nui_scale=150 %\n", C::Auto},
  };
  for (const auto& [contents, choice] : cases) {
    SCOPED_TRACE(contents);
    std::ofstream(folder.File("settings.ini"), std::ios::trunc) << contents;
    EXPECT_EQ(ReadUiScaleChoice(), choice);
  }
  std::ofstream(folder.File("settings.ini"), std::ios::trunc) << "";
  ReadUiScaleChoice();
  EXPECT_EQ(ReadSetting("video", "ui_scale"), "auto");
  WriteUiScaleChoice(C::Percent125);
  EXPECT_EQ(ReadUiScaleChoice(), C::Percent125);

  EXPECT_EQ(SteppedUiScale(C::Auto, +1), C::Percent100);
  EXPECT_EQ(SteppedUiScale(C::Percent200, +1), C::Auto);
  EXPECT_EQ(SteppedUiScale(C::Auto, -1), C::Percent200);
  EXPECT_EQ(UiScaleCaption(C::Auto), "Text size: Auto");
  EXPECT_EQ(UiScaleCaption(C::Percent150), "Text size: 150 %");
  SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace velmora
