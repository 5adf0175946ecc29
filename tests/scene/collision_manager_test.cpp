// Collision bodies: the box test, the order of the reports, and the static grid against the
// plain all-pairs check.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "scene/collision_behaviour.h"
#include "scene/collision_manager.h"
#include "scene/collision_shape.h"
#include "scene/nodes.h"
#include "scene/oriented_box.h"

namespace velmora {
namespace {

TCube* AddCube(TSceneNode& parent, const glm::vec3& position, const glm::vec3& size = glm::vec3(1.0f)) {
  TCube* cube = parent.AddNewChild<TCube>();
  cube->CubeWidth = size.x;
  cube->CubeHeight = size.y;
  cube->CubeDepth = size.z;
  cube->SetPosition(position);
  return cube;
}

// A flat square lying in the ground plane, like a road tile.
TPlane* AddFlatPlane(TSceneNode& parent, const glm::vec3& position, float size) {
  TPlane* plane = parent.AddNewChild<TPlane>();
  plane->Width = plane->Height = size;
  plane->SetPosition(position);
  plane->SetPitchAngle(90);
  return plane;
}

bool Touch(const TSceneNode& a, const TSceneNode& b) {
  const bool ab = BoxesTouch(CollisionBox(a), CollisionBox(b));
  EXPECT_EQ(ab, BoxesTouch(CollisionBox(b), CollisionBox(a))) << "not symmetric";
  return ab;
}

struct BoxCase {
  const char* name;
  std::function<std::pair<TSceneNode*, TSceneNode*>(TSceneNode& root)> build;
  bool touching;
};

constexpr float kHalfDiagonal = 0.70710678f;  // half the diagonal of a unit square

const BoxCase kBoxCases[] = {
    {"faces meeting", [](TSceneNode& r) { return std::pair{AddCube(r, {0, 0, 0}), AddCube(r, {1, 0, 0})}; }, true},
    {"faces apart", [](TSceneNode& r) { return std::pair{AddCube(r, {0, 0, 0}), AddCube(r, {1.01f, 0, 0})}; }, false},
    {"box inside box", [](TSceneNode& r) { return std::pair{AddCube(r, {0, 0, 0}, glm::vec3(10)), AddCube(r, {1, 2, 3})}; }, true},
    {"parallel edges meeting",
     [](TSceneNode& r) { return std::pair{AddCube(r, {0, 0, 0}), AddCube(r, {1, 1, 0})}; }, true},
    {"parallel edges apart",
     [](TSceneNode& r) { return std::pair{AddCube(r, {0, 0, 0}), AddCube(r, {1, 1.01f, 0})}; }, false},
    {"corner of a 45 degree box into a face",
     [](TSceneNode& r) {
       TCube* b = AddCube(r, {0.5f + kHalfDiagonal - 0.01f, 0, 0});
       b->Turn(45);
       return std::pair<TSceneNode*, TSceneNode*>{AddCube(r, {0, 0, 0}), b};
     },
     true},
    {"corner of a 45 degree box short of a face",
     [](TSceneNode& r) {
       TCube* b = AddCube(r, {0.5f + kHalfDiagonal + 0.01f, 0, 0});
       b->Turn(45);
       return std::pair<TSceneNode*, TSceneNode*>{AddCube(r, {0, 0, 0}), b};
     },
     false},
    // Both turned 45°, face to face along the diagonal: their bounds overlap by far, the
    // boxes are 0.05 apart.
    {"45 degree boxes face to face, apart",
     [](TSceneNode& r) {
       const float d = 1.05f * kHalfDiagonal;
       TCube* a = AddCube(r, {0, 0, 0});
       TCube* b = AddCube(r, {d, 0, d});
       a->Turn(45);
       b->Turn(45);
       return std::pair<TSceneNode*, TSceneNode*>{a, b};
     },
     false},
    {"45 degree boxes face to face, overlapping",
     [](TSceneNode& r) {
       const float d = 0.95f * kHalfDiagonal;
       TCube* a = AddCube(r, {0, 0, 0});
       TCube* b = AddCube(r, {d, 0, d});
       a->Turn(45);
       b->Turn(45);
       return std::pair<TSceneNode*, TSceneNode*>{a, b};
     },
     true},
    // Crossed edges: one box rolled 45° about Z (an edge on top, along Z), one pitched 45°
    // (an edge below, along X). Only the cross product of the two edges separates them.
    {"crossed edges meeting",
     [](TSceneNode& r) {
       TCube* a = AddCube(r, {0, 0, 0});
       a->GetUp().SetVector({1, 1, 0});
       TCube* b = AddCube(r, {0, 2 * kHalfDiagonal - 0.005f, 0});
       b->Pitch(45);
       return std::pair<TSceneNode*, TSceneNode*>{a, b};
     },
     true},
    {"crossed edges apart",
     [](TSceneNode& r) {
       TCube* a = AddCube(r, {0, 0, 0});
       a->GetUp().SetVector({1, 1, 0});
       TCube* b = AddCube(r, {0, 2 * kHalfDiagonal + 0.015f, 0});
       b->Pitch(45);
       return std::pair<TSceneNode*, TSceneNode*>{a, b};
     },
     false},
    {"box standing on a flat plane",
     [](TSceneNode& r) { return std::pair<TSceneNode*, TSceneNode*>{AddFlatPlane(r, {0, 0, 0}, 10), AddCube(r, {3, 1, -2}, {1, 2, 1})}; },
     true},
    {"box hovering over a flat plane",
     [](TSceneNode& r) { return std::pair<TSceneNode*, TSceneNode*>{AddFlatPlane(r, {0, 0, 0}, 10), AddCube(r, {3, 1.01f, -2}, {1, 2, 1})}; },
     false},
    {"box beside a flat plane",
     [](TSceneNode& r) { return std::pair<TSceneNode*, TSceneNode*>{AddFlatPlane(r, {0, 0, 0}, 10), AddCube(r, {5.6f, 0, 0})}; },
     false},
    {"flat planes overlapping side by side",
     [](TSceneNode& r) { return std::pair<TSceneNode*, TSceneNode*>{AddFlatPlane(r, {0, 0, 0}, 10), AddFlatPlane(r, {9, 0, 9}, 10)}; },
     true},
    {"flat planes in one plane with a gap",
     [](TSceneNode& r) { return std::pair<TSceneNode*, TSceneNode*>{AddFlatPlane(r, {0, 0, 0}, 10), AddFlatPlane(r, {10.1f, 0, 0}, 10)}; },
     false},
    {"cylinder by its bounding box",
     [](TSceneNode& r) {
       TCylinder* c = r.AddNewChild<TCylinder>();
       c->Height = 4;
       c->TopRadius = 1;
       c->BottomRadius = 2;
       return std::pair<TSceneNode*, TSceneNode*>{c, AddCube(r, {2.5f, 2.4f, 0})};
     },
     true},
    {"a parent's scale stretches its child",
     [](TSceneNode& r) {
       TDummyCube* parent = r.AddNewChild<TDummyCube>();
       parent->Scale = {3, 1, 1};
       parent->SetPosition({-1, 0, 0});
       TCube* stretched = AddCube(*parent, {0, 0, 0});  // X from -2.5 to 0.5
       return std::pair<TSceneNode*, TSceneNode*>{stretched, AddCube(r, {0.9f, 0, 0})};
     },
     true},
};

TEST(OrientedBox, TouchingOrNot) {
  for (const BoxCase& c : kBoxCases) {
    TDummyCube root;
    const auto [a, b] = c.build(root);
    EXPECT_EQ(Touch(*a, *b), c.touching) << c.name;
  }
}

TEST(OrientedBox, BrokenPositionsTouchNothing) {
  TDummyCube root;
  TCube* a = AddCube(root, {0, 0, 0});
  TCube* b = AddCube(root, {NAN, 0, 0});
  TCube* c = AddCube(root, {INFINITY, 0, 0});
  EXPECT_FALSE(Touch(*a, *b));
  EXPECT_FALSE(Touch(*a, *c));
  EXPECT_FALSE(AabbsOverlap(TouchBounds(CollisionBox(*a)), TouchBounds(CollisionBox(*b))));
}

// --- the manager ---

using Pair = std::pair<int, int>;

// Bodies by name: the number of a node in the order it was given its body.
struct Recorder {
  std::map<const TSceneNode*, int> number;
  std::vector<Pair> pairs;
  int next = 0;
  void Add(const TSceneNode* node) { number.insert_or_assign(node, next++); }
  void operator()(TSceneNode* a, TSceneNode* b) { pairs.emplace_back(number.at(a), number.at(b)); }
};

// A scene of collision bodies that records the reports by body number.
struct BodyScene {
  TCollisionManager manager;
  TDummyCube root;  // declared after the manager: bodies leave it before it is gone
  Recorder recorder;

  BodyScene() {
    manager.OnCollision = [this](TSceneNode* a, TSceneNode* b) { recorder(a, b); };
  }
  BodyScene(const BodyScene&) = delete;
  BodyScene& operator=(const BodyScene&) = delete;
  ~BodyScene() {
    // Nodes go first, so their bodies leave a manager that still exists.
    while (root.Count() > 0) root.Children(root.Count() - 1)->Free();
  }

  TCube* Body(const glm::vec3& position, bool isStatic, const glm::vec3& size = glm::vec3(1.0f)) {
    TCube* cube = AddCube(root, position, size);
    cube->AddCollision(&manager, TCollisionBoundingMode::cbmCube)->SetStatic(isStatic);
    recorder.Add(cube);
    return cube;
  }

  std::vector<Pair> Check() {
    recorder.pairs.clear();
    manager.CheckCollisions();
    return recorder.pairs;
  }
  std::vector<Pair> CheckAllPairs() {
    recorder.pairs.clear();
    manager.CheckCollisionsAllPairs();
    return recorder.pairs;
  }
};

struct ManagerTest : ::testing::Test, BodyScene {};

TEST_F(ManagerTest, ReportsInRegistrationOrderAndSkipsOnlyStaticPairs) {
  // All four overlap. 0 and 2 are static.
  Body({0, 0, 0}, true, glm::vec3(4));
  Body({1, 0, 0}, false)->Visible = false;  // hidden bodies collide all the same
  Body({0, 1, 0}, true, glm::vec3(4));
  Body({0, 0, 1}, false);
  EXPECT_EQ(Check(), (std::vector<Pair>{{0, 1}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(CheckAllPairs(), (std::vector<Pair>{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
}

TEST_F(ManagerTest, EachPairIsTestedWhereItsBodiesAreAtThatMoment) {
  TCube* car = Body({0, 0, 0}, false);
  Body({1, 0, 0}, true);
  Body({-1, 0, 0}, true);
  // The first report pushes the car out of reach of the second wall.
  manager.OnCollision = [&](TSceneNode* a, TSceneNode* b) {
    recorder(a, b);
    car->SetPosition({0.6f, 0, 0});
  };
  EXPECT_EQ(Check(), (std::vector<Pair>{{0, 1}}));
  car->SetPosition({0, 0, 0});
  EXPECT_EQ(CheckAllPairs(), (std::vector<Pair>{{0, 1}}));
}

TEST_F(ManagerTest, ABodyFreedDuringACheckIsSkippedForTheRestOfIt) {
  for (const bool allPairs : {false, true}) {
    SCOPED_TRACE(allPairs ? "all pairs" : "grid");
    recorder = Recorder{};
    TCube* car = Body({0, 0, 0}, false);
    Body({1, 0, 0}, true);
    TCube* wall2 = Body({-1, 0, 0}, true);
    TCube* other = Body({0, 0, 1}, false);
    Body({0, 0.7f, 0}, true, glm::vec3(0.5f));  // on the car's roof only
    // The first report frees wall 2 and the other car, the second the car itself.
    int reports = 0;
    manager.OnCollision = [&](TSceneNode* a, TSceneNode* b) {
      recorder(a, b);
      if (++reports == 1) {
        wall2->Free();
        other->Free();
      } else if (reports == 2) {
        car->Free();
      }
    };
    EXPECT_EQ(allPairs ? CheckAllPairs() : Check(), (std::vector<Pair>{{0, 1}, {0, 4}}));
    EXPECT_EQ(manager.BodyCount(), 2);
    // The survivors still work, and nothing refers to the freed ones.
    manager.OnCollision = [&](TSceneNode* a, TSceneNode* b) { recorder(a, b); };
    Body({0.5f, 0.5f, 0}, false);
    EXPECT_EQ(allPairs ? CheckAllPairs() : Check(), (std::vector<Pair>{{1, 5}, {4, 5}}));
    while (root.Count() > 0) root.Children(0)->Free();
  }
}

TEST_F(ManagerTest, TheGridIsBuiltOnlyAfterBodiesComeGoOrChange) {
  TCube* car = Body({0, 0, 0}, false);
  TCube* wall = Body({1, 0, 0}, true);
  EXPECT_EQ(Check(), (std::vector<Pair>{{0, 1}}));
  const int builds = manager.IndexBuildCount();
  car->SetPosition({5, 0, 0});
  EXPECT_EQ(Check(), (std::vector<Pair>{}));
  EXPECT_EQ(manager.IndexBuildCount(), builds) << "moving bodies need no rebuild";

  // A static body that joins is found at the next check.
  Body({5, 0, 1}, true);
  EXPECT_EQ(Check(), (std::vector<Pair>{{0, 2}}));
  EXPECT_EQ(manager.IndexBuildCount(), builds + 1);

  // Leaving and joining again.
  wall->RemoveCollision();
  car->SetPosition({0, 0, 0});
  EXPECT_EQ(Check(), (std::vector<Pair>{}));
  wall->AddCollision(&manager, TCollisionBoundingMode::cbmFaces)->SetStatic(true);
  recorder.Add(wall);  // number 3 now
  EXPECT_EQ(Check(), (std::vector<Pair>{{0, 3}}));
  EXPECT_EQ(manager.IndexBuildCount(), builds + 3);
}

TEST_F(ManagerTest, AMovedStaticBodyIsFoundAfterBodyChanged) {
  TCube* car = Body({0, 0, 0}, false);
  TCube* gate = Body({100, 0, 0}, true);
  EXPECT_EQ(Check(), (std::vector<Pair>{}));
  gate->SetPosition({0.5f, 0, 0});
  manager.BodyChanged();
  EXPECT_EQ(Check(), (std::vector<Pair>{{0, 1}}));
  // Turning a body static or back is a change of its own.
  car->Collision()->SetStatic(true);
  EXPECT_EQ(Check(), (std::vector<Pair>{}));
  gate->Collision()->SetStatic(false);
  EXPECT_EQ(Check(), (std::vector<Pair>{{0, 1}}));
}

// A random course: static boxes, planes and cylinders of many sizes, some turned or scaled
// or hanging under a turned parent, and cars of one or two bodies moving among them.
struct RandomScene {
  std::vector<TSceneNode*> movers;  // the parents of the moving bodies
  std::vector<bool> isStatic;       // by body number
};

RandomScene BuildRandomScene(BodyScene& t, unsigned seed) {
  std::mt19937 random(seed);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const auto chance = [&](float p) { return uniform(0, 1) < p; };
  RandomScene scene;
  const auto give = [&](TSceneNode* node, bool isStatic) {
    node->AddCollision(&t.manager, chance(0.5f) ? TCollisionBoundingMode::cbmCube : TCollisionBoundingMode::cbmFaces)
        ->SetStatic(isStatic);
    t.recorder.Add(node);
    scene.isStatic.push_back(isStatic);
  };
  for (int n = 0; n < 400; ++n) {
    if (chance(0.15f)) {
      // A car: a body, sometimes a second one, under a turned parent.
      TDummyCube* car = t.root.AddNewChild<TDummyCube>();
      car->SetPosition({uniform(0, 200), uniform(-1, 1), uniform(0, 200)});
      car->Turn(uniform(0, 360));
      give(AddCube(*car, {0, 0, 0}, {3, 1.5f, 6}), false);
      if (chance(0.3f)) give(AddCube(*car, {0, -0.25f, 3}, {3, 1, 3}), false);
      scene.movers.push_back(car);
      continue;
    }
    const glm::vec3 position{uniform(0, 200), uniform(-3, 3), uniform(0, 200)};
    const float kind = uniform(0, 1);
    TSceneNode* node = nullptr;
    if (kind < 0.3f) {
      node = AddFlatPlane(t.root, position, uniform(5, 40));
    } else if (kind < 0.4f) {
      TCylinder* post = t.root.AddNewChild<TCylinder>();
      post->Height = uniform(1, 20);
      post->TopRadius = uniform(0.2f, 3);
      post->SetPosition(position);
      node = post;
    } else if (kind < 0.55f) {
      TDummyCube* parent = t.root.AddNewChild<TDummyCube>();
      parent->SetPosition(position);
      parent->Turn(uniform(0, 360));
      parent->Scale = {uniform(0.5f, 2), 1, uniform(0.5f, 2)};
      node = AddCube(*parent, {uniform(-3, 3), 0, uniform(-3, 3)}, {uniform(1, 8), uniform(1, 8), uniform(1, 8)});
    } else {
      node = AddCube(t.root, position, {uniform(0.5f, 30), uniform(0.5f, 10), uniform(0.5f, 30)});
      node->Turn(uniform(0, 360));
      if (chance(0.2f)) node->Pitch(uniform(-30, 30));
    }
    give(node, true);
  }
  return scene;
}

std::vector<Pair> WithoutStaticPairs(std::vector<Pair> pairs, const std::vector<bool>& isStatic) {
  std::erase_if(pairs, [&](const Pair& p) { return isStatic[p.first] && isStatic[p.second]; });
  return pairs;
}

TEST_F(ManagerTest, TheGridReportsWhatTheAllPairsCheckReportsInTheSameOrder) {
  const RandomScene scene = BuildRandomScene(*this, 20240611);
  std::mt19937 random(7);
  size_t movingPairs = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::vector<Pair> reference = CheckAllPairs();
    const std::vector<Pair> grid = Check();
    EXPECT_EQ(grid, WithoutStaticPairs(reference, scene.isStatic));
    EXPECT_GT(reference.size(), grid.size()) << "the scene should have static pairs to skip";
    movingPairs += grid.size();
    // Drive the cars somewhere else.
    for (TSceneNode* car : scene.movers) {
      car->Move(std::uniform_real_distribution<float>(-20, 20)(random));
      car->Turn(std::uniform_real_distribution<float>(-30, 30)(random));
    }
  }
  EXPECT_GT(movingPairs, 100u) << "the scene should keep its cars busy";
  EXPECT_EQ(manager.IndexBuildCount(), 1);
}

// Two identical scenes, one checked through the grid and one pair by pair, with a handler
// that bounces the moving body of each pair back: both must see the same bounces.
TEST(CollisionManagerBounce, TheGridAndTheAllPairsCheckAgreeWhenTheHandlerMovesCars) {
  BodyScene grid, allPairs;
  const RandomScene gridScene = BuildRandomScene(grid, 99);
  const RandomScene allPairsScene = BuildRandomScene(allPairs, 99);
  const auto bounce = [](BodyScene& t, const RandomScene& scene) {
    t.manager.OnCollision = [&t, &scene](TSceneNode* a, TSceneNode* b) {
      const int na = t.recorder.number.at(a), nb = t.recorder.number.at(b);
      if (scene.isStatic[na] && scene.isStatic[nb]) return;  // the grid never sees these
      t.recorder(a, b);
      for (TSceneNode* body : {a, b}) {
        if (!scene.isStatic[t.recorder.number.at(body)]) body->Parent()->Move(-2.0f);
      }
    };
  };
  bounce(grid, gridScene);
  bounce(allPairs, allPairsScene);
  for (int round = 0; round < 5; ++round) {
    grid.recorder.pairs.clear();
    allPairs.recorder.pairs.clear();
    grid.manager.CheckCollisions();
    allPairs.manager.CheckCollisionsAllPairs();
    EXPECT_EQ(grid.recorder.pairs, allPairs.recorder.pairs) << "round " << round;
    EXPECT_FALSE(grid.recorder.pairs.empty());
  }
}

TEST_F(ManagerTest, BodiesFarOutOrBrokenDoNotUpsetTheGrid) {
  Body({0, 0, 0}, true);
  Body({1e7f, 0, 0}, true);
  TCube* lost = Body({NAN, 0, 0}, false);
  Body({INFINITY, 0, 0}, true);
  TCube* car = Body({1e7f + 0.5f, 0, 0}, false);
  EXPECT_EQ(Check(), (std::vector<Pair>{{1, 4}}));
  lost->Scale = glm::vec3(INFINITY);
  car->SetPosition({0.5f, 0, 0});
  EXPECT_EQ(Check(), WithoutStaticPairs(CheckAllPairs(), {true, true, false, true, false}));
}

}  // namespace
}  // namespace velmora
