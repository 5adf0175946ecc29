// The chase camera: where it starts, where it settles in each view, how it glides between
// views, and that it stays level with the car.
#include "game/chase_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <glm/geometric.hpp>

#include "scene/camera.h"
#include "support/world_fixture.h"
#include "world/car.h"

namespace velmora {
namespace {

using testing::TWorldFixture;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ChaseCameraTest : ::testing::Test, TWorldFixture {
  TCamera camera;
  TChaseCamera chase;
  TGameCar* car = nullptr;

  void PlaceCar(const glm::vec3& position, const glm::vec3& direction,
                const glm::vec3& up = {0.0f, 1.0f, 0.0f}) {
    if (!car) car = &Add<TGameCar>();
    TDummyCube& root = car->Root();
    root.SetPosition(position);
    root.BeginUpdate();
    root.SetDirection(direction);
    root.SetUp(up);
    root.EndUpdate();
  }

  void Frame(double dt) { chase.UpdateCamera(camera, World, car->GetId(), dt); }

  // Long enough for any view change to settle to well under a thousandth of a unit.
  void Settle(double dt = 0.02) {
    for (int i = 0; i < 300; ++i) Frame(dt);
  }
};

TEST_F(ChaseCameraTest, StartsAtTheCarThenGlidesBackWithTheHeightOneFrameLate) {
  PlaceCar({100, 40, 200}, {0, 0, 1});
  Frame(0.02);  // b = 0.4, c = 0.6
  EXPECT_FALSE(chase.FCameraInit);
  ExpectNear(chase.FCameraPosTarget, {100, 50, 188});
  ExpectNear(chase.FCameraDirTarget, {0, 0, 1});
  ExpectNear(camera.Position(), {100, 40, 188});
  ExpectNear(camera.Direction(), {0, 0, 1});
  ExpectNear(camera.Up(), {0, 1, 0});

  // Y: 0.4 × 65 + 0.6 × 50; Z: 0.4 × 170 + 0.6 × 188. The camera takes last frame's height.
  Frame(0.02);
  ExpectNear(chase.FCameraPosTarget, {100, 56, 180.8f});
  ExpectNear(camera.Position(), {100, 50, 180.8f});
}

TEST_F(ChaseCameraTest, AFrameOfATwentiethOfASecondReachesTheGoalAtOnce) {
  PlaceCar({10, 5, -20}, {1, 0, 0});
  Frame(0.05);
  ExpectNear(chase.FCameraPosTarget, {-20, 30, -20}, 1e-4f);
  ExpectNear(chase.FCameraDirTarget, {1, 0, 0}, 1e-6f);
  ExpectNear(camera.Position(), {-20, 5, -20}, 1e-4f);
  Frame(0.05);
  ExpectNear(camera.Position(), {-20, 30, -20}, 1e-4f);
}

struct TRestCase {
  int presses;  // of NextCameraMode
  glm::vec3 heading;
  float behind;  // scene units along the heading
  float above;   // scene units

  friend void PrintTo(const TRestCase& c, std::ostream* out) {
    *out << c.presses << " presses, heading (" << c.heading.x << ", " << c.heading.y << ", " << c.heading.z << ")";
  }
};

class ChaseCameraRestTest : public ChaseCameraTest, public ::testing::WithParamInterface<TRestCase> {};

TEST_P(ChaseCameraRestTest, ACarStandingStillGetsTheCameraOfItsView) {
  const TRestCase& c = GetParam();
  const glm::vec3 p{100, 40, 200};
  PlaceCar(p, c.heading);
  for (int i = 0; i < c.presses; ++i) chase.NextCameraMode();
  Settle();
  const glm::vec3 goal = p - c.behind * c.heading + glm::vec3(0, c.above, 0);
  ExpectNear(chase.FCameraPosTarget, goal);
  ExpectNear(chase.FCameraDirTarget, c.heading, 1e-5f);
  ExpectNear(camera.Position(), goal);
  ExpectNear(camera.Direction(), c.heading, 1e-5f);
  ExpectNear(camera.Up(), {0, 1, 0}, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Views, ChaseCameraRestTest,
                         ::testing::Values(TRestCase{0, {0, 0, 1}, 30, 25},
                                           TRestCase{0, {1, 0, 0}, 30, 25},
                                           TRestCase{1, {0, 0, 1}, 1, 5},
                                           TRestCase{2, {0.6f, 0, -0.8f}, 120, 100},
                                           TRestCase{3, {-1, 0, 0}, 30, 25}));

TEST_F(ChaseCameraTest, ChangingTheViewGlidesThroughAllThreeAndBackWithoutAJump) {
  const glm::vec3 p{0, 10, 0};
  const glm::vec3 f{0, 0, 1};
  PlaceCar(p, f);
  Settle();
  const auto goalOf = [&](float behind, float above) { return p - behind * f + glm::vec3(0, above, 0); };
  struct TStep {
    uint8_t mode;
    glm::vec3 goal;
  };
  const TStep steps[] = {{2, goalOf(1, 5)}, {3, goalOf(120, 100)}, {0, goalOf(30, 25)}};
  glm::vec3 from = goalOf(30, 25);
  constexpr double dt = 0.01;  // b = 0.2: a fifth of the way per frame
  for (const TStep& step : steps) {
    chase.NextCameraMode();
    EXPECT_EQ(chase.FCameraMode, step.mode);
    // Each frame the camera covers at most b of the gap between the old view and the new.
    const float mostPerFrame = 0.2f * glm::length(step.goal - from) + 1e-3f;
    float largest = 0.0f;
    for (int i = 0; i < 300; ++i) {
      const glm::vec3 before = camera.Position();
      Frame(dt);
      largest = std::max(largest, glm::length(camera.Position() - before));
    }
    EXPECT_LE(largest, mostPerFrame) << "view " << int{step.mode};
    EXPECT_GT(largest, 0.5f * mostPerFrame) << "view " << int{step.mode};
    ExpectNear(camera.Position(), step.goal);
    from = step.goal;
  }
}

TEST_F(ChaseCameraTest, StaysLevelWithTheCarWhenTheCarTilts) {
  PlaceCar({0, 0, 0}, {0, 0, 1});
  Settle();
  // The car noses up a 45° slope and turns aside: the old heading now has a part along the
  // car's up, which the camera must leave out all the while it swings round.
  const glm::vec3 up = glm::normalize(glm::vec3(0, 1, -1));
  const glm::vec3 heading = 0.6f * glm::vec3(1, 0, 0) + 0.8f * glm::normalize(glm::vec3(0, 1, 1));
  PlaceCar({0, 0, 0}, heading, up);
  // The glide starts from the old view laid flat on the slope, (0, 0, 1) becoming
  // (0, √½, √½), and moves b = 0.4 of the way towards the new heading.
  Frame(0.02);
  const glm::vec3 flatOldView = glm::normalize(glm::vec3(0, 1, 1));
  ExpectNear(camera.Direction(), glm::normalize(0.4f * heading + 0.6f * flatOldView), 1e-5f);
  for (int i = 0; i < 50; ++i) {
    Frame(0.02);
    EXPECT_NEAR(glm::dot(camera.Direction(), up), 0.0f, 1e-5f) << "frame " << i;
    ExpectNear(camera.Up(), up, 1e-5f);
  }
  ExpectNear(camera.Direction(), heading, 1e-4f);
}

TEST_F(ChaseCameraTest, WithoutTheLocalCarNothingMoves) {
  camera.SetPosition({1, 2, 3});
  camera.SetDirection({1, 0, 0});
  const glm::vec3 position = camera.Position(), direction = camera.Direction();
  chase.FCameraPosTarget = {7, 8, 9};
  chase.FCameraDirTarget = {0, 0, -1};

  chase.UpdateCamera(camera, World, 1, 0.02);  // an empty world
  PlaceCar({100, 40, 200}, {0, 0, 1});
  chase.UpdateCamera(camera, World, car->GetId() + 1, 0.02);

  EXPECT_TRUE(chase.FCameraInit);
  EXPECT_EQ(chase.FCameraPosTarget, glm::vec3(7, 8, 9));
  EXPECT_EQ(chase.FCameraDirTarget, glm::vec3(0, 0, -1));
  EXPECT_EQ(camera.Position(), position);
  EXPECT_EQ(camera.Direction(), direction);
}

}  // namespace
}  // namespace velmora
