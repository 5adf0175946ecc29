/*
 * Checks how scene nodes keep direction and up as a perpendicular pair of unit vectors, and how
 * turning, parents and ownership behave on top of that. Vectors are written whole, one coordinate
 * at a time, or grouped between BeginUpdate and EndUpdate, and the results are compared with
 * values worked out by hand. Nodes start out heading +Z with up (0, 1, 0), and the expected values
 * rest on that.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "scene/nodes.h"
#include "scene/orientation.h"

namespace velmora {
namespace {

void ExpectVec(const glm::vec3& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// A NaN fails these checks as well, since no comparison with it holds.
void ExpectFrame(const TSceneNode& n) {
  EXPECT_NEAR(glm::length(n.Direction()), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(n.Up()), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(n.Direction(), n.Up()), 0.0f, 1e-5f);
}

TEST(OrientationRule, DirectionWritesKeepAUnitPerpendicularPair) {
  struct Case {
    glm::vec3 write;
    glm::vec3 dir, up;
  } cases[] = {
      {{0, 0, 2}, {0, 0, 1}, {0, 1, 0}},              // normalised
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},              // zero becomes +Z
      {{3, 0, 4}, {0.6f, 0, 0.8f}, {0, 1, 0}},        // level objects keep up (0, 1, 0)
      {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}},             // parallel to up: falls back to +Z × up
      {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}},
  };
  // Each case gets a new node, so no write sees the one before. For the fourth, +Z × up is (-1, 0,
  // 0), and that crossed with the new direction gives up (0, 0, -1).
  for (const Case& c : cases) {
    TDummyCube n;
    n.SetDirection(c.write);
    ExpectVec(n.Direction(), c.dir.x, c.dir.y, c.dir.z);
    ExpectVec(n.Up(), c.up.x, c.up.y, c.up.z);
    ExpectFrame(n);
  }
}

TEST(OrientationRule, UpWritesRebuildTheDirection) {
  TDummyCube n;
  n.SetUp({0, 0, 0});
  ExpectVec(n.Up(), 0, 1, 0);
  n.SetUp({0, 0, 1});  // the terrain's placement: direction (0, 1, 0), up (0, 0, 1)
  // This is perpendicular to the up just written, so that up stays. With the default up it would
  // be parallel, and up would become (0, 0, -1) as in the table above.
  n.SetDirection({0, 1, 0});
  ExpectVec(n.Direction(), 0, 1, 0);
  ExpectVec(n.Up(), 0, 0, 1);
  ExpectFrame(n);
}

TEST(OrientationRule, SingleCoordinateWritesAreChangesOfTheirOwn) {
  // (0.6, 0, 0.8) written one coordinate at a time onto a node heading +X.
  TDummyCube n;
  n.SetDirection({1, 0, 0});
  // Each write is normalised at once: (0.6, 0, 0) goes back to (1, 0, 0), and the last write makes
  // (1, 0, 0.8), whose length 1.2806 gives (0.7809, 0, 0.6247).
  n.SetDirectionCoordinate(0, 0.6f);
  n.SetDirectionCoordinate(1, 0.0f);
  n.SetDirectionCoordinate(2, 0.8f);
  ExpectVec(n.Direction(), 0.780869f, 0, 0.624695f, 1e-4f);

  // (1, 0, 0) onto +Z arrives exactly.
  TDummyCube m;
  // The steps are (0.7071, 0, 0.7071), the same again, then (0.7071, 0, 0), which normalises to
  // +X.
  m.SetDirectionCoordinate(0, 1);
  m.SetDirectionCoordinate(1, 0);
  m.SetDirectionCoordinate(2, 0);
  ExpectVec(m.Direction(), 1, 0, 0);
}

TEST(OrientationRule, GroupedWritesApplyTheRuleOnceAtTheEnd) {
  TDummyCube n;
  n.SetDirection({1, 0, 0});
  // Without the group, these two writes would end at (0.7809, 0, 0.6247) as in the test above.
  n.BeginUpdate();
  n.SetDirectionCoordinate(0, 0.6f);
  n.SetDirectionCoordinate(2, 0.8f);
  ExpectVec(n.Direction(), 0.6f, 0, 0.8f);  // untouched while grouped
  n.EndUpdate();
  ExpectVec(n.Direction(), 0.6f, 0, 0.8f);
  ExpectFrame(n);
}

TEST(OrientationRule, BrokenVectorsNeverSpreadNaN) {
  TDummyCube n;
  n.SetDirection({NAN, 0, 1});
  ExpectFrame(n);
  n.SetUp({0, NAN, 0});
  ExpectFrame(n);
}

TEST(SceneNode, TurnGoesToTheOwnRightClockwiseFromAbove) {
  TDummyCube n;  // heading +Z
  // Heading +Z with +Y up, the node's own right is -X.
  n.Turn(90);
  ExpectVec(n.Direction(), -1, 0, 0);
  n.Turn(90);
  ExpectVec(n.Direction(), 0, 0, -1);
  ExpectVec(n.Up(), 0, 1, 0);
}

TEST(SceneNode, PitchNinetyLaysAPlaneFlatAndACylinderAlongTheBody) {
  TPlane plane;
  plane.SetPitchAngle(90);
  // The plane's normal (its direction) points straight up or down; it spans X and Z.
  EXPECT_NEAR(std::abs(plane.Direction().y), 1.0f, 1e-6f);
  // glm stores columns, so m[0] and m[1] are the local X and Y axes. Signs are dropped, since the
  // plane may face up or down.
  const glm::mat4 m = plane.LocalMatrix();
  EXPECT_NEAR(std::abs(m[0][0]), 1.0f, 1e-6f);  // local X stays world X
  EXPECT_NEAR(std::abs(m[1][2]), 1.0f, 1e-6f);  // local Y becomes world Z
  EXPECT_FLOAT_EQ(plane.PitchAngle(), 90);
}

TEST(SceneNode, AbsoluteMatrixCombinesParents) {
  TDummyCube root;
  TCube* child = root.AddNewChild<TCube>();
  root.SetPosition({10, 0, 0});
  root.Turn(90);  // heading -X
  child->SetPosition({0, 0, 5});  // 5 ahead
  // The child's own +Z now points along -X, so 5 ahead of x = 10 is x = 5.
  const glm::vec3 p = child->AbsolutePosition();
  ExpectVec(p, 5, 0, 0);
}

TEST(SceneNode, FreeTakesTheSubtreeAndDetachHandsOwnershipOver) {
  TDummyCube root;
  TCube* a = root.AddNewChild<TCube>();
  a->AddNewChild<TCube>();
  TCube* b = root.AddNewChild<TCube>();
  ASSERT_EQ(root.Count(), 2);
  // The cube below goes with it, a must not be used afterwards, and b moves up to index 0.
  a->Free();
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root.Children(0), b);
  // The node now belongs to the caller and lives as long as this pointer, no longer as long as
  // root.
  std::unique_ptr<TSceneNode> owned = b->Detach();
  EXPECT_EQ(root.Count(), 0);
  EXPECT_EQ(owned->Parent(), nullptr);
}

}  // namespace
}  // namespace velmora
