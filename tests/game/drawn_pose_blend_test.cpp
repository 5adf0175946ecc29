#include "game/drawn_pose_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "common/clock.h"
#include "game/car_state_sources.h"

namespace velmora {
namespace {

constexpr float kNear = 1e-4f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(glm::length(a - b), 0.0f, kNear) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST(DrawnPoseBlendTest, ACorrectionEasesOutOverItsTimeWhileTheCarRunsOn) {
  TManualClock clock(1000);
  TDrawnPoseBlend blend(clock);
  // Drawn at x 0, the state put the car at x 10: a gap of -10 to ease out.
  blend.Corrected({{0, 0, 0}, {0, 0, 1}}, {{10, 0, 0}, {0, 0, 1}});
  struct Case {
    uint32_t afterMs;
    float actualZ;  // the car runs on along +Z meanwhile
    float drawnX;
  };
  for (const Case c : {Case{0, 0, 0}, Case{50, 5, 2.5f}, Case{100, 10, 5}, Case{150, 15, 7.5f},
                       Case{210, 21, 10}, Case{500, 50, 10}}) {
    clock.SetTickCount(1000 + c.afterMs);
    const TCarPose drawn = blend.Drawn({{10, 0, c.actualZ}, {0, 0, 1}});
    ExpectNear(drawn.Position, {c.drawnX, 0, c.actualZ}, "position");
    EXPECT_EQ(blend.Easing(), c.afterMs < 200) << c.afterMs;
  }
}

TEST(DrawnPoseBlendTest, ANewCorrectionWhileEasingStartsFromWhereTheCarIsDrawn) {
  TManualClock clock(0);
  TDrawnPoseBlend blend(clock);
  blend.Corrected({{0, 0, 0}, {0, 0, 1}}, {{10, 0, 0}, {0, 0, 1}});
  clock.Advance(100);
  const TCarPose drawnNow = blend.Drawn({{10, 0, 0}, {0, 0, 1}});
  ExpectNear(drawnNow.Position, {5, 0, 0}, "half way");
  // The next state moves the car on to x 20: the drawing goes on from x 5, not from x 10.
  blend.Corrected(drawnNow, {{20, 0, 0}, {0, 0, 1}});
  ExpectNear(blend.Drawn({{20, 0, 0}, {0, 0, 1}}).Position, {5, 0, 0}, "no jump");
  clock.Advance(200);
  ExpectNear(blend.Drawn({{20, 0, 0}, {0, 0, 1}}).Position, {20, 0, 0}, "eased out");
}

TEST(DrawnPoseBlendTest, ACarPutFarAwayOrNowhereIsDrawnThereAtOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    glm::vec3 drawnBefore;
    const char* what;
  };
  for (const Case c : {Case{{0, 0, -kCorrectionSnapDistance - 1}, "a restart's grid"},
                       Case{{nan, 0, 0}, "a pose that is no number"}}) {
    TManualClock clock(0);
    TDrawnPoseBlend blend(clock);
    blend.Corrected({c.drawnBefore, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}});
    EXPECT_FALSE(blend.Easing()) << c.what;
    ExpectNear(blend.Drawn({{0, 0, 0}, {0, 0, 1}}).Position, {0, 0, 0}, c.what);
  }
}

TEST(DrawnPoseBlendTest, TheDrawnDirectionTurnsOverToTheCarsAndStaysAUnitVector) {
  struct Case {
    glm::vec3 before;
    glm::vec3 after;
  };
  // A quarter turn, and a car turned right round, where half way points nowhere.
  for (const Case c : {Case{{0, 0, 1}, {1, 0, 0}}, Case{{0, 0, 1}, {0, 0, -1}}}) {
    TManualClock clock(0);
    TDrawnPoseBlend blend(clock);
    blend.Corrected({{0, 0, 0}, c.before}, {{0, 0, 0}, c.after});
    ExpectNear(blend.Drawn({{0, 0, 0}, c.after}).Direction, c.before, "at the correction");
    for (int ms = 0; ms <= 200; ms += 25) {
      const glm::vec3 d = blend.Drawn({{0, 0, 0}, c.after}).Direction;
      EXPECT_NEAR(glm::length(d), 1.0f, kNear) << ms;
      clock.Advance(25);
    }
    ExpectNear(blend.Drawn({{0, 0, 0}, c.after}).Direction, c.after, "eased out");
  }
}

TEST(CarStateSourcesTest, TheDriversStatesWinAndTheHostsCopyFillsInOnlyWhenTheDriverIsSilent) {
  TManualClock clock(0);
  TCarStateSources sources(clock);
  struct Step {
    uint32_t atMs;
    int32_t car;
    bool fromDriver;
    bool taken;
  };
  const Step steps[] = {
      {0, 7, false, true},     // nothing heard from the driver yet: the host's copy it is
      {10, 7, true, true},     // the driver
      {20, 7, false, false},   // the host's copy right after: older
      {350, 7, false, false},  // still within the driver's silence allowance
      {360, 7, false, true},   // the driver fell silent
      {370, 8, false, true},   // another car knows nothing of car 7's driver
      {400, 7, true, true},    // the driver is back
      {410, 7, false, false},
  };
  for (const Step& s : steps) {
    clock.SetTickCount(s.atMs);
    EXPECT_EQ(sources.Take(s.car, s.fromDriver), s.taken) << s.atMs << " ms, car " << s.car;
  }
  // A car that went and came back under the same id starts afresh.
  sources.Forget(7);
  EXPECT_TRUE(sources.Take(7, false));
}

}  // namespace
}  // namespace velmora
