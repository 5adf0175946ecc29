// What touching does: cars bounce off cars and walls, roads carry and grip cars, and bodies
// that belong to no object, or to the same one, change nothing.
#include "world/collision_response.h"

#include <gtest/gtest.h>

#include "scene/collision_behaviour.h"
#include "support/world_fixture.h"
#include "world/race_step.h"
#include "world/scenery.h"

namespace velmora {
namespace {

using testing::TWorldFixture;

struct CollisionResponseTest : ::testing::Test, TWorldFixture {
  int reports = 0;
  CollisionResponseTest() {
    Collisions.OnCollision = [this](TSceneNode* a, TSceneNode* b) {
      ++reports;
      CollisionManager1Collision(World, a, b);
    };
  }

  TGameCar& Car(const glm::vec3& position, const glm::vec3& direction, double speed) {
    TGameCar& car = Add<TGameCar>();
    car.GetPosition().SetVector(position);
    car.GetDirection().SetVector(direction);
    car.FSpeed = speed;
    return car;
  }

  // One frame as the game runs it.
  void Frame() {
    StepRace(World, 0.016);
    Clock.Advance(16);
  }
};

void ExpectAt(const TGameObject& object, const glm::vec3& where) {
  const glm::vec3 p = object.Root().Position();
  EXPECT_NEAR(p.x, where.x, 1e-4);
  EXPECT_NEAR(p.y, where.y, 1e-4);
  EXPECT_NEAR(p.z, where.z, 1e-4);
}

TEST_F(CollisionResponseTest, TwoCarsBounceBackAlongTheirOwnHeadings) {
  // Car 1 heads along +Z, car 2 along +X across its nose; their bodies overlap.
  TGameCar& first = Car({0, 2, 0}, {0, 0, 1}, 100);
  TGameCar& second = Car({2, 2, 4}, {1, 0, 0}, -20);
  Collisions.CheckCollisions();
  EXPECT_EQ(reports, 1);
  // -30 and 6 lie inside the friction band, so the 0.1 s of motion keeps them as they are.
  EXPECT_DOUBLE_EQ(first.FSpeed, -30);
  EXPECT_DOUBLE_EQ(second.FSpeed, 6);
  ExpectAt(first, {0, 2, -3});
  ExpectAt(second, {2.6f, 2, 4});
}

TEST_F(CollisionResponseTest, AWallStopsACarDrivingIntoItAndHoldsOneStandingStill) {
  const struct {
    double speed;
    double speedAfter;
    float backedOff;  // scene units, away from the wall
  } cases[] = {{100, -30, 3}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    World.Clear();
    Add<TGameBuilding>();  // walls from X -45 to 45
    TGameCar& car = Car({46, 2, 0}, {-1, 0, 0}, c.speed);
    Collisions.CheckCollisions();
    EXPECT_DOUBLE_EQ(car.FSpeed, c.speedAfter);
    ExpectAt(car, {46 + c.backedOff, 2, 0});
  }
  // Standing still against the wall, frame after frame.
  TGameCar& car = *World.CarByIndex(0);
  for (int frame = 0; frame < 20; ++frame) Frame();
  EXPECT_DOUBLE_EQ(car.FSpeed, 0);
  ExpectAt(car, {46, 2, 0});
}

// Backing away from a wall it still touches, a car is let go rather than thrown back into it,
// whichever way it faces; driving on into the wall it bounces as ever.
TEST_F(CollisionResponseTest, ACarMovingAwayFromAWallItTouchesIsLetGo) {
  const struct {
    glm::vec3 direction;
    double speed;
    double speedAfter;
  } cases[] = {{{-1, 0, 0}, -50, -50}, {{1, 0, 0}, 50, 50}, {{1, 0, 0}, -50, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    World.Clear();
    Add<TGameBuilding>();  // walls from X -45 to 45
    TGameCar& car = Car({46, 2, 0}, c.direction, c.speed);
    Collisions.CheckCollisions();
    EXPECT_DOUBLE_EQ(car.FSpeed, c.speedAfter);
  }
  // Backing out, frame after frame, it gets clear of the wall.
  World.Clear();
  Add<TGameBuilding>();
  TGameCar& car = Car({46, 2, 0}, {-1, 0, 0}, -50);
  for (int frame = 0; frame < 20; ++frame) Frame();
  EXPECT_GT(car.Root().Position().x, 50);
}

TEST_F(CollisionResponseTest, ARoadCarriesAndGripsACarUntilAbout100msAfterItLeft) {
  for (const bool roadFirst : {true, false}) {
    SCOPED_TRACE(roadFirst ? "road registered first" : "car registered first");
    World.Clear();
    World.RoadHeight = 2.5;  // within the car body's reach from its ride height of 2
    TGameCar* car = nullptr;
    if (!roadFirst) car = &Car({0, 2, 0}, {0, 0, 1}, 0);
    Add<TGameRoad>();
    if (roadFirst) car = &Car({0, 2, 0}, {0, 0, 1}, 0);
    car->LeaveRoad();
    ASSERT_EQ(car->FSurface, 4);

    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(car->FSurface, 2);
    EXPECT_DOUBLE_EQ(car->FFixedGroundY, 2.5);
    ExpectAt(*car, {0, 2.5f, 0});

    // Off the road: grip and height stay while the last contact is at most 100 ms old.
    car->GetPosition().SetVector({300, 2.5f, 0});
    const uint32_t lastContact = Clock.TickCount() - 16;
    while (Clock.TickCount() - lastContact <= 100) {
      Frame();
      ASSERT_EQ(car->FSurface, 2) << Clock.TickCount() - lastContact;
      ExpectAt(*car, {300, 2.5f, 0});
    }
    Frame();
    EXPECT_EQ(car->FSurface, 4);
    EXPECT_GE(car->FFixedGroundY, kHeightUnsetLimit);
    ExpectAt(*car, {300, 2, 0});  // back on the ground
  }
}

TEST_F(CollisionResponseTest, AWagonsBodyAndCabTouchingChangeNothing) {
  TGameCarWagon& wagon = Add<TGameCarWagon>();
  wagon.FSpeed = 50;
  const glm::vec3 before = wagon.Root().Position();
  Collisions.CheckCollisions();
  EXPECT_EQ(reports, 1) << "the body and the cab meet";
  EXPECT_DOUBLE_EQ(wagon.FSpeed, 50);
  ExpectAt(wagon, before);
}

TEST_F(CollisionResponseTest, BodiesOfNoObjectAreIgnored) {
  TGameCar& car = Car({0, 2, 0}, {0, 0, 1}, 50);
  for (const int32_t tag : {0, 999}) {
    SCOPED_TRACE(tag);
    TCube* stray = Scene.Objects().AddNewChild<TCube>();
    stray->Tag = tag;
    stray->SetPosition({0, 2, 3});
    stray->AddCollision(&Collisions, TCollisionBoundingMode::cbmCube)->SetStatic(true);
    reports = 0;
    Collisions.CheckCollisions();
    EXPECT_EQ(reports, 1);
    EXPECT_DOUBLE_EQ(car.FSpeed, 50);
    ExpectAt(car, {0, 2, 0});
    stray->Free();
  }
}

}  // namespace
}  // namespace velmora
