/*
 * Drives the two video option rows through a real form and checks that a step changes the caption,
 * the stored setting and the value passed to OnChange together. The settings folder is redirected
 * to a temporary one before the rows are created, so the starting captions don't depend on the
 * player's own settings.
 */
#include "game/view_quality_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "common/temp_folder.h"
#include "scene/gui.h"

namespace velmora {
namespace {

TEST(ViewQualityRowsTest, EachPressStepsTheStoredChoiceAndTellsTheRenderer) {
  const tests::TTempFolder folder;
  SetProgramFolderForTesting(folder.Path().string());
  TGuiForm form;
  TViewQualityRows rows;
  std::vector<TViewQuality> told;
  rows.OnChange = [&](const TViewQuality& quality) { told.push_back(quality); };
  std::vector<TGuiButton*> clicked;
  rows.Create(form, 260, 25, [&](TGuiButton* row) { clicked.push_back(row); });
  // Stops the test here on a wrong count, since the casts below index both children and rely on
  // resolution being added first.
  ASSERT_EQ(form.Count(), 2);
  auto* resolution = static_cast<TGuiButton*>(form.Children(0));
  auto* detail = static_cast<TGuiButton*>(form.Children(1));
  EXPECT_EQ(resolution->Caption, "Resolution: Auto");
  EXPECT_EQ(detail->Caption, "Detail: High");
  resolution->OnButtonClick();
  EXPECT_EQ(clicked, std::vector<TGuiButton*>{resolution}) << "a click goes through the form's own stepping";

  struct TPress {
    const TGuiButton* Row;
    int Step;
    const char* Key;
    const char* Stored;
    const char* Caption;
  };
  // Order matters: each press starts from the choice the previous one left. Resolution wraps from
  // 50 to auto going up, and the -1 press then wraps back to 50.
  const TPress presses[] = {
      {resolution, +1, "resolution", "100", "Resolution: 100 %"},
      {resolution, +1, "resolution", "75", "Resolution: 75 %"},
      {resolution, +1, "resolution", "50", "Resolution: 50 %"},
      {resolution, +1, "resolution", "auto", "Resolution: Auto"},  // round again
      {resolution, -1, "resolution", "50", "Resolution: 50 %"},
      {detail, +1, "detail", "medium", "Detail: Medium"},
      {detail, +1, "detail", "low", "Detail: Low"},
      {detail, -1, "detail", "medium", "Detail: Medium"},
      {detail, -1, "detail", "high", "Detail: High"},
      {detail, -1, "detail", "low", "Detail: Low"},
  };
  for (const TPress& press : presses) {
    SCOPED_TRACE(press.Caption);
    EXPECT_TRUE(rows.Change(press.Row, press.Step));
    EXPECT_EQ(ReadSetting("video", press.Key), press.Stored);
    EXPECT_EQ(press.Row->Caption, press.Caption);
  }
  // Ten presses, ten calls; a call from Create or the plain click would break the count.
  ASSERT_EQ(told.size(), std::size(presses));
  // Resolution was last changed five presses earlier, so the callback carries both choices, not
  // just the changed one.
  EXPECT_EQ(told.back().Resolution, TResolutionChoice::Half);
  EXPECT_EQ(told.back().Detail, TDetailLevel::Low);

  TGuiButton other;
  EXPECT_FALSE(rows.Change(&other, +1));
  EXPECT_FALSE(rows.Change(nullptr, +1));
  EXPECT_EQ(told.size(), std::size(presses)) << "another row is not ours";
  SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace velmora
