#pragma once
// The shared headless world, plus the named materials course objects ask for and a way to
// load a course written inline in a test.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/world_fixture.h"

namespace velmora::testing {

// Ground that rises 0.5 units per unit of X, so a tile's height tells where it was measured.
class TSlopedTerrain : public ITerrainHeight {
 public:
  float InterpolatedHeight(const glm::vec3& p) const override { return 0.5f * p.x; }
};

struct TCourseWorld : ::testing::Test, TWorldFixture {
  TCourseWorld() {
    for (const char* name : {"tiiliseina2", "tiiliseina3", "GoalLine"}) Materials.Add(name);
  }

  // Writes `text` to a file of the test's own and returns its path.
  static std::string WriteCourse(const std::string& text) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(info->test_suite_name()) + "_" + info->name() + ".dat";
    for (char& c : file) {
      if (c == '/') c = '_';  // parameterised tests have slashes in their names
    }
    const std::string path = ::testing::TempDir() + file;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  void LoadText(const std::string& text) {
    const std::string path = WriteCourse(text);
    World.LoadMap(path);
    std::remove(path.c_str());
  }
};

// The position of a node relative to the root of its object.
inline glm::vec3 AboveRoot(const TSceneNode& node, const TSceneNode& root) {
  return node.AbsolutePosition() - root.AbsolutePosition();
}

}  // namespace velmora::testing
