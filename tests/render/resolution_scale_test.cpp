#include "render/resolution_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr double kBudget = 1.0 / 60.0;  // s

// Runs Auto over `frames` frames whose time the load gives from the frame's number and the
// scale it is drawn at; returns the scale after each frame.
std::vector<float> RunAuto(int frames, const std::function<double(int, float)>& load, TAutoScale auto_ = {}) {
  std::vector<float> scales;
  for (int frame = 0; frame < frames; ++frame) {
    auto_ = NextAutoScale(auto_, load(frame, auto_.Scale()), kBudget);
    scales.push_back(auto_.Scale());
  }
  return scales;
}

int Moves(const std::vector<float>& scales, size_t from = 0) {
  int moves = 0;
  for (size_t i = std::max<size_t>(from, 1); i < scales.size(); ++i) moves += scales[i] != scales[i - 1];
  return moves;
}

// A view bound by its pixels: `full` budgets at the window's resolution, less with the scale.
std::function<double(int, float)> FillBound(double full) {
  return [full](int, float scale) { return kBudget * full * scale * scale; };
}

TEST(ResolutionScaleTest, AutoFollowsTheLoadWithoutPumping) {
  struct TCase {
    std::string what;
    int frames;
    std::function<double(int, float)> load;
    float settled;    // the scale at the end
    int mostMoves;    // scale changes over the whole run
  };
  const std::vector<TCase> cases = {
      {"a light view stays at full resolution", 1200, FillBound(0.5), 1.0f, 0},
      {"a single spike moves nothing", 1200,
       [](int frame, float scale) { return frame == 400 ? 0.25 : FillBound(0.5)(frame, scale); }, 1.0f, 0},
      {"two spikes close together move nothing", 1200,
       [](int frame, float scale) { return frame == 400 || frame == 404 ? 0.25 : FillBound(0.5)(frame, scale); },
       1.0f, 0},
      // 1.6 budgets at full: 0.8 fits under 90 % of the budget (1.02 at 0.8 ... 0.78 at 0.7).
      {"steady overload settles where the frames fit", 1200, FillBound(1.6), 0.7f, 3},
      {"a load no scale can hold stops at half", 1200, FillBound(8.0), 0.5f, 5},
      {"recovery: back to full once the load is gone", 2400,
       [](int frame, float scale) { return FillBound(frame < 600 ? 1.6 : 0.4)(frame, scale); }, 1.0f, 6},
      // Bursts of 40 heavy frames every 100: a controller that raised after each calm spell
      // would lower again at every burst.
      {"a bursting load is not chased up and down", 6000,
       [](int frame, float scale) { return FillBound(frame % 100 < 40 ? 1.2 : 0.45)(frame, scale); }, 0.8f, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> scales = RunAuto(c.frames, c.load);
    EXPECT_FLOAT_EQ(scales.back(), c.settled);
    EXPECT_LE(Moves(scales), c.mostMoves);
    for (const float scale : scales) EXPECT_GE(scale, kLowestViewScale);
    // Settled: nothing moves over the last quarter of the run.
    EXPECT_EQ(Moves(scales, scales.size() * 3 / 4), 0);
  }
}

TEST(ResolutionScaleTest, NonsenseTimesAreIgnored) {
  TAutoScale auto_;
  for (int i = 0; i < 50; ++i) {
    auto_ = NextAutoScale(auto_, -1.0, kBudget);
    auto_ = NextAutoScale(auto_, 1.0, 0.0);
  }
  EXPECT_EQ(auto_.Seen, 0);
  EXPECT_FLOAT_EQ(auto_.Scale(), 1.0f);
}

}  // namespace
}  // namespace velmora
