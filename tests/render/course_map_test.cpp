// The course map's quads, without GL: the road as runs along the rows, the goal line, the
// cars' dots, all inside the box the game gave.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/course_map_view.h"
#include "render/course_map_batch.h"
#include "render/quad_batch.h"
#include "world/course_summary.h"

namespace velmora {
namespace {

TEST(CourseMapTest, RoadRunsGoalLineAndDotsFitTheBox) {
  std::string reason;
  const std::optional<TCourseSummary> course =
      SummarizeCourse("!GOALLINE 2,0\n------\n|P  P|\n------\n", "test", reason);
  ASSERT_TRUE(course);
  TCourseMapView view;
  view.Course = &*course;
  view.Left = 100;
  view.Top = 50;
  view.Width = 60;  // 6 columns, 3 rows: 10 pixels a cell, the grid centred top to bottom
  view.Height = 60;
  view.Dots = {{{0.5f, 0.5f}, {1, 0, 0, 1}, false}, {{5.5f, 2.5f}, {0, 0, 1, 1}, true}};
  TQuadBatch batch;
  AddCourseMapQuads(view, batch);

  // A run per full row (2), the two ends of the middle row, four goal squares, a dot, and
  // the local car's ring and dot.
  EXPECT_EQ(batch.QuadCount(), 2 + 2 + 4 + 1 + 2);
  const std::vector<TOverlayVertex>& v = batch.Vertices();
  // The first row's road spans the whole width, its top 15 pixels down the box.
  EXPECT_EQ(v[0].Position, glm::vec2(100, 65));
  EXPECT_EQ(v[2].Position, glm::vec2(160, 75));
  // The goal line's column 2, row 0: its first square's corner.
  EXPECT_EQ(v[6 * 4].Position, glm::vec2(120, 65));
  // The local car is drawn last, larger than the other.
  const auto width = [&](int quad) { return v[quad * 6 + 2].Position.x - v[quad * 6].Position.x; };
  EXPECT_GT(width(batch.QuadCount() - 1), width(batch.QuadCount() - 3));
  EXPECT_EQ(v.back().Colour[2], 255);
  for (size_t i = 0; i < v.size() - 12; ++i) {  // all but the local car's dot stay inside
    EXPECT_GE(v[i].Position.x, 100);
    EXPECT_LE(v[i].Position.x, 160);
  }

  // No course, or a box of no size: nothing.
  TQuadBatch none;
  view.Width = 0;
  AddCourseMapQuads(view, none);
  view.Course = nullptr;
  view.Width = 60;
  AddCourseMapQuads(view, none);
  EXPECT_TRUE(none.Empty());
}

}  // namespace
}  // namespace velmora

// --- drawn with GL ---

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gl_test_context.h"
#include "render/course_map_renderer.h"

namespace velmora {
namespace {

TCourseSummary DefaultCourse() {
  std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/data/map1.dat", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  std::string reason;
  return SummarizeCourse(bytes.str(), "map1.dat", reason).value();
}

TEST(CourseMapRendererTest, DrawsInItsCornerAndLeavesTheGlStateAsItFoundIt) {
  VELMORA_REQUIRE_GL();
  const TCourseSummary course = DefaultCourse();
  TCourseMapView view;
  view.Course = &course;
  view.Left = 481;
  view.Top = 608;
  view.Width = 140;
  view.Height = 140;
  for (int i = 0; i < 6; ++i) view.Dots.push_back({{2.5f + i, 2.5f}, {1, 1, 0, 1}, i == 0});
  tests::TOffscreenTarget target(631, 758);
  target.Clear({0, 0.5f, 0, 1});
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  TCourseMapRenderer renderer;
  renderer.Draw(view, 631, 758);

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint mode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_LINE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);

  const tests::TPixels pixels = target.Read();
  int road = 0;
  int outside = 0;
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) {
      const uint8_t* p = pixels.At(x, y);
      const bool grey = p[0] >= 62 && p[0] <= 66 && p[0] == p[1] && p[1] == p[2];
      const bool inBox = x >= 477 && x < 625 && y >= 604 && y < 752;
      road += grey && inBox;
      outside += !inBox && !(p[0] == 0 && p[1] >= 126 && p[1] <= 128 && p[2] == 0);
    }
  }
  EXPECT_GT(road, 500);
  EXPECT_EQ(outside, 0);

  // VELMORA_MEASURE_COURSE_MAP=N: what the map costs on this GL. N frames of the view's size,
  // each cleared, covered by something drawn over all of it (as a frame's 3D view is; a frame
  // of nothing but a clear takes a software driver's shortcut, which any draw would end) and
  // waited for as a swap would, with the map and without it, alternating.
  if (const char* measure = std::getenv("VELMORA_MEASURE_COURSE_MAP")) {
    const int frames = std::max(1, std::atoi(measure));
    std::string reason;
    const TCourseSummary wholeViewCourse = SummarizeCourse("-\n", "view", reason).value();
    TCourseMapView wholeView;
    wholeView.Course = &wholeViewCourse;
    wholeView.Width = 631;
    wholeView.Height = 758;
    TCourseMapRenderer frameContents;
    const auto timeFrames = [&](bool withMap) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < frames; ++i) {
        target.Clear({0, 0.5f, 0, 1});
        frameContents.Draw(wholeView, 631, 758);
        if (withMap) renderer.Draw(view, 631, 758);
        glFinish();
      }
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    };
    timeFrames(true);  // warm up: shaders compiled, buffers sized
    // Alternating rounds, so a busy moment of the machine hits both; the median round counts.
    std::vector<double> differences;
    double with = 0;
    for (int round = 0; round < 9; ++round) {
      const double without = timeFrames(false);
      const double withMap = timeFrames(true);
      with += withMap / 9;
      differences.push_back(withMap - without);
    }
    std::sort(differences.begin(), differences.end());
    std::printf("course map: %.4f ms for the map a frame (median of 9 rounds of %d frames of %.2f ms; %d quads)\n",
                differences[4], frames, with, renderer.LastQuadCount());
  }
}

}  // namespace
}  // namespace velmora
