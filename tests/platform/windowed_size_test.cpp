// The size the window comes back to from full screen and keeps in the settings, whatever order
// the window system reports sizes in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windowed_size.h"

namespace velmora {
namespace {

struct TStep {
  char What;  // 'F' full screen, 'W' window, 'R' a reported size, 'M' a maximised one
  int Width = 0;
  int Height = 0;
};

TEST(WindowedSizeTest, FullScreenAndBackKeepTheWindowsOwnSizeInAnyOrder) {
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    int Width;
    int Height;
  };
  const TCase cases[] = {
      {"in order", {{'F'}, {'R', 1280, 1024}, {'W'}, {'R', 631, 758}}, 631, 758},
      // With no window manager the screen's size may come in after the window is back.
      {"late full-screen report", {{'F'}, {'W'}, {'R', 1280, 1024}, {'R', 631, 758}}, 631, 758},
      {"old size reported late on the way in", {{'F'}, {'R', 631, 758}, {'R', 1280, 1024}, {'W'}}, 631, 758},
      {"back without a report", {{'F'}, {'R', 1280, 1024}, {'W'}}, 631, 758},
      {"resized after coming back", {{'F'}, {'R', 1280, 1024}, {'W'}, {'R', 800, 600}}, 800, 600},
      {"resized, full screen, resized",
       {{'R', 900, 700}, {'F'}, {'R', 1280, 1024}, {'W'}, {'R', 1280, 1024}, {'R', 900, 700}, {'R', 640, 480}},
       640,
       480},
      {"twice", {{'F'}, {'R', 1280, 1024}, {'W'}, {'R', 631, 758}, {'F'}, {'W'}, {'R', 1280, 1024}}, 631, 758},
      {"maximised", {{'M', 1280, 1000}, {'R', 700, 500}}, 700, 500},
  };
  for (const TCase& c : cases) {
    TWindowedSize size(631, 758, false);
    for (const TStep& step : c.Steps) {
      switch (step.What) {
        case 'F': size.FullScreenChanged(true); break;
        case 'W': size.FullScreenChanged(false); break;
        case 'R': size.Resized(step.Width, step.Height, false); break;
        case 'M': size.Resized(step.Width, step.Height, true); break;
        default: FAIL() << step.What;
      }
    }
    EXPECT_EQ(size.Width(), c.Width) << c.Name;
    EXPECT_EQ(size.Height(), c.Height) << c.Name;
  }
}

TEST(WindowedSizeTest, AGameStartedInFullScreenKeepsTheSizeFromTheSettings) {
  TWindowedSize size(1000, 600, true);
  size.Resized(1280, 1024, false);
  EXPECT_EQ(size.Width(), 1000);
  size.FullScreenChanged(false);
  size.Resized(1280, 1024, false);
  EXPECT_EQ(size.Width(), 1000);
  EXPECT_EQ(size.Height(), 600);
}

}  // namespace
}  // namespace velmora
