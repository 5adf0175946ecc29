// The static tiles of a course: where their parts stand, which parts are solid and which
// carry the object's id.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <memory>
#include <ostream>
#include <vector>

#include "scene/collision_behaviour.h"
#include "world/scenery.h"
#include "world/start_lights.h"
#include "world/waypoint.h"
#include "course_fixture.h"

namespace velmora {
namespace {

using testing::AboveRoot;
using Mode = TCollisionBoundingMode;

// Checks the node trees that scenery objects build: their sizes, heights, materials, collision
// bodies and ids. A table of object kinds feeds one parameterised test, which makes the object,
// gives it an id and walks its whole tree, comparing each node with the lists in the table row.
// The remaining tests build objects directly or put tiles into the course world and measure the
// result. All share the world, scene, collision manager, materials and clock of TCourseWorld, so
// the clock or road height has to be set before a tile is placed.
void Collect(TSceneNode& node, std::vector<TSceneNode*>& out) {
  out.push_back(&node);
  for (int i = 0; i < node.Count(); ++i) Collect(*node.Children(i), out);
}

// Gives the root first and then its descendants, each parent ahead of its children.
std::vector<TSceneNode*> Subtree(TGameObject& object) {
  std::vector<TSceneNode*> nodes;
  Collect(object.Root(), nodes);
  return nodes;
}

struct SceneryFixture : testing::TCourseWorld {
  template <class T>
  T* Place(char tile, int column, int row) {
    // PlaceTile's new object is taken to be the last in the world's list. The cast gives null when
    // the character made another type, so a caller checks the pointer or relies on knowing the
    // tile. The world keeps ownership.
    World.PlaceTile(tile, column, row);
    return dynamic_cast<T*>(World.Objects(World.ObjectCount() - 1));
  }
};

// --- which parts are solid and which carry the id ---

struct SolidPart {
  // A borrowed pointer, good for as long as the object that owns the node.
  TSceneNode* Node;
  Mode BoundingMode;
};

// One row of the table. The part lists are functions of the object because the nodes do not exist
// until Make has run; a fixed list of pointers could not be written here.
struct ObjectCase {
  const char* Name;
  std::function<std::unique_ptr<TGameObject>(TGLCarGameWorld*)> Make;
  std::function<std::vector<SolidPart>(TGameObject&)> Solid;   // the nodes with a collision body
  std::function<std::vector<TSceneNode*>(TGameObject&)> Tagged;  // the nodes besides the root that get the id

  // GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
  // struct.
  friend void PrintTo(const ObjectCase& c, std::ostream* out) { *out << c.Name; }
};

// A cast to a reference throws std::bad_cast on the wrong type, so a table row whose functions do
// not match its Make fails at once instead of passing on a null pointer.
template <class T>
T& As(TGameObject& object) {
  return dynamic_cast<T&>(object);
}

// Solid and Tagged are separate lists because they can differ: a floor of the apartment block is
// solid without an id, and its roof has an id without being solid.
const ObjectCase kObjectCases[] = {
    {"Building", [](TGLCarGameWorld* w) { return std::make_unique<TGameBuilding>(w); },
     [](TGameObject& o) { return std::vector<SolidPart>{{As<TGameBuilding>(o).FWalls, Mode::cbmFaces}}; },
     [](TGameObject& o) { return std::vector<TSceneNode*>{As<TGameBuilding>(o).FWalls}; }},
    {"ApartmentBlockWithTwoFloors",
     [](TGLCarGameWorld* w) {
       auto block = std::make_unique<TGameBuildingKerrostalo>(w);
       // The floors are added before the test sets the id, so they are in the tree when it is
       // handed out.
       block->AddFloor();
       block->AddFloor();
       return block;
     },
     [](TGameObject& o) {
       TCube* walls = As<TGameBuildingKerrostalo>(o).FWalls;
       // Children 0 and 1 of the walls are the two added floors; each brings its own body.
       return std::vector<SolidPart>{
           {walls, Mode::cbmFaces}, {walls->Children(0), Mode::cbmFaces}, {walls->Children(1), Mode::cbmFaces}};
     },
     [](TGameObject& o) {
       auto& block = As<TGameBuildingKerrostalo>(o);
       // The floors are left out here, so the test expects their Tag to be 0 even after SetId.
       return std::vector<TSceneNode*>{block.FWalls, block.FRoof};
     }},
    {"Tree", [](TGLCarGameWorld* w) { return std::make_unique<TGameTree>(w); },
     [](TGameObject& o) {
       auto& t = As<TGameTree>(o);
       std::vector<SolidPart> parts;
       // Trunk and crowns are five separate bodies, one for each box, and the same five carry the
       // id.
       for (TSceneNode* n : {t.FTrunk, t.FCrown1, t.FCrown2, t.FCrown3, t.FCrown4}) parts.push_back({n, Mode::cbmFaces});
       return parts;
     },
     [](TGameObject& o) {
       auto& t = As<TGameTree>(o);
       return std::vector<TSceneNode*>{t.FTrunk, t.FCrown1, t.FCrown2, t.FCrown3, t.FCrown4};
     }},
    {"Road", [](TGLCarGameWorld* w) { return std::make_unique<TGameRoad>(w); },
     [](TGameObject& o) { return std::vector<SolidPart>{{As<TGameRoad>(o).FPlane, Mode::cbmCube}}; },
     [](TGameObject& o) { return std::vector<TSceneNode*>{As<TGameRoad>(o).FPlane}; }},
    {"FuelStation", [](TGLCarGameWorld* w) { return std::make_unique<TGameFuelStation>(w); },
     [](TGameObject& o) {
       auto& f = As<TGameFuelStation>(o);
       // The same three nodes appear in both lists, so anything else under the root must have
       // neither body nor id.
       return std::vector<SolidPart>{{f.FShop, Mode::cbmFaces}, {f.FPump1, Mode::cbmFaces}, {f.FPump2, Mode::cbmFaces}};
     },
     [](TGameObject& o) {
       auto& f = As<TGameFuelStation>(o);
       return std::vector<TSceneNode*>{f.FShop, f.FPump1, f.FPump2};
     }},
    {"StartLights", [](TGLCarGameWorld* w) { return std::make_unique<TGameStartStopLights>(w); },
     [](TGameObject& o) { return std::vector<SolidPart>{{As<TGameStartStopLights>(o).FPole, Mode::cbmFaces}}; },
     [](TGameObject& o) { return std::vector<TSceneNode*>{As<TGameStartStopLights>(o).FPole}; }},
    {"Waypoint", [](TGLCarGameWorld* w) { return std::make_unique<TGameWayPoint>(w); },
     [](TGameObject&) { return std::vector<SolidPart>{}; },
     [](TGameObject& o) {
       auto& w = As<TGameWayPoint>(o);
       // The posts get the id even while they are hidden and have no body.
       return std::vector<TSceneNode*>{w.FPost1, w.FPost2};
     }},
    {"GoalLine",
     [](TGLCarGameWorld* w) {
       auto goal = std::make_unique<TGameWayPoint>(w);
       // The one difference from the plain waypoint above: it turns the two posts into bodies and
       // leaves the tagged nodes as they were.
       goal->SetGoalLine(true);
       return goal;
     },
     [](TGameObject& o) {
       auto& w = As<TGameWayPoint>(o);
       return std::vector<SolidPart>{{w.FPost1, Mode::cbmFaces}, {w.FPost2, Mode::cbmFaces}};
     },
     [](TGameObject& o) {
       auto& w = As<TGameWayPoint>(o);
       return std::vector<TSceneNode*>{w.FPost1, w.FPost2};
     }},
};

// GoogleTest builds a new fixture for each case, so the body count starts from zero every time.
struct ObjectParts : testing::TCourseWorld, ::testing::WithParamInterface<ObjectCase> {};

TEST_P(ObjectParts, ExactlyTheNamedPartsAreStaticBodiesAndCarryTheId) {
  const ObjectCase& c = GetParam();
  std::unique_ptr<TGameObject> object = c.Make(&World);
  // Any non-zero id would do; it has to differ from the 0 expected on untagged nodes.
  object->SetId(7);
  const std::vector<SolidPart> solid = c.Solid(*object);
  const std::vector<TSceneNode*> tagged = c.Tagged(*object);

  EXPECT_EQ(object->GetId(), 7);
  // Together with the loop below this also rules out a body on a node outside the object's tree.
  EXPECT_EQ(Collisions.BodyCount(), static_cast<int>(solid.size()));
  for (TSceneNode* node : Subtree(*object)) {
    // The root is tagged in every case, so the table does not list it. Asking for a count of
    // exactly 1 also catches a node listed twice.
    const bool shouldBeTagged = node == &object->Root() || std::ranges::count(tagged, node) == 1;
    EXPECT_EQ(node->Tag, shouldBeTagged ? 7 : 0) << "child " << node->Parent()->IndexOfChild(node);

    // Searches by the Node field alone through the projection; the mode of the entry found is
    // compared further down.
    const auto part = std::ranges::find(solid, node, &SolidPart::Node);
    if (part == solid.end()) {
      EXPECT_EQ(node->Collision(), nullptr);
      continue;
    }
    // ASSERT rather than EXPECT, since the next lines go through the pointer.
    ASSERT_NE(node->Collision(), nullptr);
    EXPECT_EQ(node->Collision()->BoundingMode(), part->BoundingMode);
    EXPECT_EQ(node->Collision()->Manager(), &Collisions);
    EXPECT_TRUE(node->Collision()->Static());
  }
  // The object was not added to the world, so the test owns it. Destroying it has to take its
  // bodies out of the manager and its nodes out of the scene.
  object.reset();
  EXPECT_EQ(Collisions.BodyCount(), 0);
  EXPECT_EQ(Scene.Objects().Count(), 0);
}

// The names become part of the test names, so they must be unique and made of letters and digits,
// without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Course, ObjectParts, ::testing::ValuesIn(kObjectCases),
                         [](const ::testing::TestParamInfo<ObjectCase>& info) { return info.param.Name; });

TEST_F(SceneryFixture, ObjectsWithoutAWorldStillBuildAndFreeTheirNodes) {
  // Tools and tests make objects with no world at all: no scene, no manager, no library.
  const std::unique_ptr<TGameObject> objects[] = {
      std::make_unique<TGameBuilding>(nullptr), std::make_unique<TGameBuildingKerrostalo>(nullptr),
      std::make_unique<TGameTree>(nullptr),     std::make_unique<TGameRoad>(nullptr),
      std::make_unique<TGameFuelStation>(nullptr), std::make_unique<TGameStartStopLights>(nullptr),
      std::make_unique<TGameWayPoint>(nullptr)};
  auto& walls = *dynamic_cast<TGameBuilding&>(*objects[0]).FWalls;
  EXPECT_EQ(walls.Material.LibMaterial, nullptr);
  // The name is kept even though there is no library to resolve it, so the material pointer alone
  // is null.
  EXPECT_EQ(walls.Material.LibMaterialName, "tiiliseina2");
  EXPECT_EQ(objects[3]->Root().Position().y, 2.0f);  // no road height: ground 0 plus 2
}

// --- buildings ---

TEST_F(SceneryFixture, BuildingWallsAreBrickAndTheRoofSitsOnThem) {
  auto* building = Place<TGameBuilding>('*', 0, 0);
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(building->FWalls->Material.LibMaterial, Materials.Find("tiiliseina2"));
  EXPECT_TRUE(building->FWalls->Material.TextureEnabled);
  EXPECT_EQ(building->FWalls->Position(), glm::vec3(0, -2, 0));
  // The roof overhangs the walls by 3 units on every side and lies on their top.
  EXPECT_EQ(building->FRoof->CubeWidth - building->FWalls->CubeWidth, 6);
  // Walls' centre plus half their height is their top edge; the roof's centre lies half a unit
  // above that.
  EXPECT_EQ(building->FRoof->Position().y, building->FWalls->Position().y + building->FWalls->CubeHeight / 2 + 0.5f);
}

TEST_F(SceneryFixture, ApartmentBlockWithoutExtraFloorsHasItsRoofAt19) {
  // Built directly rather than through a tile, which would draw a number of extra floors.
  TGameBuildingKerrostalo bare(&World);
  EXPECT_EQ(bare.FFloorCount, 0);
  EXPECT_EQ(bare.FWalls->Count(), 0);
  EXPECT_FLOAT_EQ(AboveRoot(*bare.FRoof, bare.Root()).y, 19);
  EXPECT_FLOAT_EQ(AboveRoot(*bare.FWalls, bare.Root()).y, 9);
  EXPECT_EQ(bare.FWalls->Material.LibMaterial, Materials.Find("tiiliseina3"));
}

TEST_F(SceneryFixture, ApartmentBlockFloorsStackAndLiftTheRoof) {
  TGameBuildingKerrostalo block(&World);
  for (int i = 0; i < 4; ++i) block.AddFloor();
  EXPECT_EQ(block.FFloorCount, 4);
  ASSERT_EQ(block.FWalls->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto* floor = dynamic_cast<TCube*>(block.FWalls->Children(i));
    ASSERT_NE(floor, nullptr);
    // Measured from the centre of the walls: the first floor is centred at 20 and, being 20 high,
    // spans 10 to 30; the fourth is centred at 80.
    EXPECT_FLOAT_EQ(AboveRoot(*floor, *block.FWalls).y, 20.0f * static_cast<float>(i + 1));
    EXPECT_EQ(glm::vec3(floor->CubeWidth, floor->CubeHeight, floor->CubeDepth), glm::vec3(90, 20, 90));
    EXPECT_EQ(floor->Material.LibMaterial, Materials.Find("tiiliseina3"));
  }
  // Four floors of 20 raise the roof by 80, from 19 to 99.
  EXPECT_FLOAT_EQ(AboveRoot(*block.FRoof, block.Root()).y, 99);
}

TEST_F(SceneryFixture, PlacedApartmentBlockGetsAtMostFourFloors) {
  // Whatever the clock says, the draw stays within 0..4 extra floors; different ticks give
  // different skylines.
  std::vector<int> seen(5, 0);
  for (uint32_t tick = 0; tick < 200; ++tick) {
    // Set before placing, since the floor count is drawn from the tick. The multiplier spreads the
    // ticks widely, and the largest product, 199 * 7919 = 1575881, fits easily in 32 bits.
    Clock.SetTickCount(tick * 7919);
    auto* block = Place<TGameBuildingKerrostalo>('K', 0, 0);
    // These two stop the test before the count is used as an index into the five slots of seen.
    ASSERT_GE(block->FFloorCount, 0);
    ASSERT_LE(block->FFloorCount, 4);
    EXPECT_EQ(block->FWalls->Count(), block->FFloorCount);
    seen[static_cast<size_t>(block->FFloorCount)] += 1;
  }
  EXPECT_EQ(std::ranges::count(seen, 0), 0) << "every floor count shows up in 200 blocks";
}

// --- trees ---

TEST_F(SceneryFixture, TreeIsWidestAtTheBottomOfItsCrown) {
  auto* tree = Place<TGameTree>('P', 1, 2);
  ASSERT_NE(tree, nullptr);
  const TSceneNode& root = tree->Root();
  EXPECT_EQ(tree->FCrown4->CubeWidth, 9);
  EXPECT_FLOAT_EQ(AboveRoot(*tree->FCrown4, root).y, 2.5f);
  EXPECT_EQ(tree->FCrown1->CubeWidth, 3);
  EXPECT_FLOAT_EQ(AboveRoot(*tree->FCrown1, root).y, 10.0f);
  // Crowns are numbered from the top down: FCrown1 is the narrow tip at 10, FCrown4 the wide base
  // at 2.5.
  const float heights[] = {AboveRoot(*tree->FCrown1, root).y, AboveRoot(*tree->FCrown2, root).y,
                           AboveRoot(*tree->FCrown3, root).y, AboveRoot(*tree->FCrown4, root).y};
  // Fails as soon as a crown stands higher than the one numbered before it.
  EXPECT_TRUE(std::ranges::is_sorted(heights, std::greater<>()));
  for (const TCube* crown : {tree->FCrown1, tree->FCrown2, tree->FCrown3, tree->FCrown4}) {
    // The crowns hang on the trunk, so their own positions are relative to it; that is why the
    // heights above are taken from the root.
    EXPECT_EQ(crown->Parent(), tree->FTrunk);
    EXPECT_EQ(crown->Material.FrontProperties.Diffuse, glm::vec4(0, 1, 0, 1));
  }
}

// --- road tiles ---

TEST_F(SceneryFixture, RoadTileLiesAtTheCourseRoadHeightWhateverTheGround) {
  testing::TSlopedTerrain slope;
  World.TerrainRenderer = &slope;
  World.RoadHeight = 5;
  // The row runs along X and the column along Z, 100 units a tile: column 7, row 40 stands at X
  // 4000, Z 700.
  for (const auto& [column, row] : {std::pair{0, 0}, std::pair{2, 3}, std::pair{7, 40}}) {
    auto* road = Place<TGameRoad>('-', column, row);
    EXPECT_EQ(road->Root().Position(), glm::vec3(100.0f * row, 5, 100.0f * column));
  }
}

TEST_F(SceneryFixture, WithoutARoadHeightATileFollowsTheGroundAtItsCentre) {
  testing::TSlopedTerrain slope;
  World.TerrainRenderer = &slope;
  World.RoadHeight = kHeightUnset;
  auto* road = Place<TGameRoad>('-', 2, 3);
  // Row 3 puts the centre at X 300, where the ground is 0.5 * 300 = 150; two units above it gives
  // 152.
  EXPECT_FLOAT_EQ(road->Root().Position().y, 0.5f * 300 + 2);
}

TEST_F(SceneryFixture, TurnedRoadTileCoversTheSameSquare) {
  auto* straight = Place<TGameRoad>('-', 1, 1);
  auto* turned = Place<TGameRoad>('|', 1, 1);
  EXPECT_EQ(straight->Root().TurnAngle(), 0);
  EXPECT_EQ(turned->Root().TurnAngle(), 90);
  EXPECT_FALSE(turned->FPlane->SingleQuad);

  // Both planes lie flat (normal up) and span X 47.5..152.5, Z 47.5..152.5.
  for (const TGameRoad* road : {straight, turned}) {
    const glm::mat4 m = road->FPlane->AbsoluteMatrix();
    // The third column of the matrix is the plane's own Z axis in world space, its normal. A dot
    // product of 1 with up means it faces straight up, not down.
    EXPECT_NEAR(glm::dot(glm::vec3(m[2]), glm::vec3(0, 1, 0)), 1.0f, 1e-6f);
    // Started inside out, so the first corner replaces both limits.
    glm::vec2 low{1e9f}, high{-1e9f};
    // Half of a side of 105, while tiles are 100 apart: around the centre at 100 the plane reaches
    // 2.5 past the tile's edge on each side and so overlaps its neighbours.
    for (const float x : {-52.5f, 52.5f}) {
      for (const float y : {-52.5f, 52.5f}) {
        const glm::vec4 corner = m * glm::vec4(x, y, 0, 1);
        // The second component holds world Z, so low.y and high.y below are limits along Z.
        low = glm::min(low, glm::vec2(corner.x, corner.z));
        high = glm::max(high, glm::vec2(corner.x, corner.z));
      }
    }
    EXPECT_NEAR(low.x, 47.5f, 1e-3f);
    EXPECT_NEAR(low.y, 47.5f, 1e-3f);
    EXPECT_NEAR(high.x, 152.5f, 1e-3f);
    EXPECT_NEAR(high.y, 152.5f, 1e-3f);
  }
}

}  // namespace
}  // namespace velmora
