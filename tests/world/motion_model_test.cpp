// The shared motion model: limits, friction, grip, braking into reverse, steering and slide.
#include <gtest/gtest.h>

#include <cmath>

#include "common/clock.h"
#include "scene/collision_manager.h"
#include "scene/scene.h"
#include "scene/terrain_height.h"
#include "world/race_world.h"

namespace velmora {
namespace {

// Drives cars by hand in a bare world with flat ground and checks speed, heading and position
// against worked numbers. Tests set the speed or heading directly, call one control or Advance,
// and read the result. Accelerate and Brake change only the speed and Steer turns the car at once,
// while Advance applies friction and the speed limit and moves the car, so the order of calls
// within a frame matters. The world points to the scene, collision manager, terrain and clock;
// they are declared before it and so outlive it.
struct MotionFixture : ::testing::Test {
  TScene scene;
  TCollisionManager collisions;
  TFlatTerrain terrain{0.0f};
  TManualClock clock;
  TGLCarGameWorld world;
  MotionFixture() {
    world.GLScene = &scene;
    world.CollisionManager = &collisions;
    world.TerrainRenderer = &terrain;
    world.Clock = &clock;
  }
  // The world takes ownership and the returned pointer is only borrowed. Any type other than van
  // or wagon gives the plain car.
  TGameCar* AddCar(int type = kCarTypeSedan) {
    std::unique_ptr<TGameCar> car;
    if (type == kCarTypeVan) car = std::make_unique<TGameCarVan>(&world);
    else if (type == kCarTypeWagon) car = std::make_unique<TGameCarWagon>(&world);
    else car = std::make_unique<TGameCar>(&world);
    return static_cast<TGameCar*>(world.AddObject(std::move(car)));
  }
  // Runs `seconds` of Advance in 10 ms frames.
  void Run(TGameObject* o, double seconds) {
    // Adding 0.5 rounds to the nearest frame count, so a product that falls just short of a whole
    // number loses no frame.
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) o->Advance(0.01);
  }
};

TEST_F(MotionFixture, FrictionActsOnlyAboveItsSpeed) {
  TGameCar* car = AddCar();  // road grip 1.0
  car->FSpeed = 80;
  Run(car, 3);
  EXPECT_DOUBLE_EQ(car->FSpeed, 80);

  // Friction takes 100 units/s each second, so one second brings 300 down to 200.
  car->FSpeed = 300;
  Run(car, 1);
  EXPECT_NEAR(car->FSpeed, 200, 1e-9);
  // Another second reaches 100, where friction stops. The last 10 ms step takes one unit, so
  // rounding can carry the speed slightly below 100 but not past 99.
  Run(car, 1.5);
  EXPECT_LE(car->FSpeed, 100);
  EXPECT_GT(car->FSpeed, 99);

  car->FSpeed = -150;  // reverse friction
  Run(car, 0.1);
  EXPECT_NEAR(car->FSpeed, -140, 1e-9);
}

TEST_F(MotionFixture, OffRoadGripLimitsAndSlowsHarder) {
  struct Case {
    int type;
    double forwardLimit, reverseLimit, acceleration;
  } cases[] = {{kCarTypeSedan, 350, 140, 182}, {kCarTypeVan, 350, 140, 140}, {kCarTypeWagon, 350, 140, 154}};
  // The expected figures already include the off-road grip of 0.7: 182 is 260 times 0.7, 140 is
  // 200 times 0.7 and 154 is 220 times 0.7.
  for (const Case& c : cases) {
    TGameCar* car = AddCar(c.type);
    car->LeaveRoad();
    EXPECT_DOUBLE_EQ(car->GripFactor(1), 0.7);

    car->Accelerate(1.0);
    EXPECT_NEAR(car->FSpeed, c.acceleration, 1e-9);

    car->FSpeed = 1000;
    // A frame of no length adds no friction or movement, so only the speed limit can change the
    // value.
    car->Advance(0.0);
    EXPECT_NEAR(car->FSpeed, c.forwardLimit, 1e-9);
    car->FSpeed = -1000;
    car->Advance(0.0);
    EXPECT_NEAR(car->FSpeed, -c.reverseLimit, 1e-9);

    car->FSpeed = 300;
    // 300 is under the limit of 350, which leaves friction alone at work. It is divided by the
    // grip, so poor ground slows the car more: 300 - 14.3 is about 285.7.
    car->Advance(0.1);
    EXPECT_NEAR(car->FSpeed, 300 - 100 * 0.1 / 0.7, 1e-9);  // about 142.9 units/s²
  }
}

TEST_F(MotionFixture, BrakeDrivesIntoReverseAndWagonBrakesHarder) {
  TGameCar* car = AddCar();
  car->Brake(1.0);
  EXPECT_NEAR(car->FSpeed, -220, 1e-9);
  car->FSpeed = 5;
  // While rolling forward the brake takes 300 units/s², not the 220 seen from rest. The whole step
  // uses that rate, so 5 - 6 goes straight through zero to -1.
  car->Brake(0.02);
  EXPECT_NEAR(car->FSpeed, -1, 1e-9);

  TGameCar* wagon = AddCar(kCarTypeWagon);
  wagon->FSpeed = 1000;
  wagon->Brake(1.0);
  EXPECT_NEAR(wagon->FSpeed, 600, 1e-9);
  wagon->LeaveRoad();
  wagon->FSpeed = 1000;
  wagon->Brake(1.0);
  // Off the road the wagon's 400 shrinks to 400 times 0.7 = 280.
  EXPECT_NEAR(wagon->FSpeed, 720, 1e-9);
}

TEST_F(MotionFixture, OnlySteeringWorksWhileTheRaceDoesNotRun) {
  TGameCar* car = AddCar();
  world.SetRaceState(RS_CountDown);
  car->Accelerate(1);
  car->Brake(1);
  EXPECT_EQ(car->FSpeed, 0);
  car->Steer(true, 0.45);  // 90 degrees at 200 °/s
  EXPECT_NEAR(car->Root().Direction().x, -1, 1e-5);
  // -1 turns left and undoes the right turn, bringing the heading back to +Z.
  car->TurnBy(-1, 0.45);
  EXPECT_NEAR(car->Root().Direction().z, 1, 1e-5);
}

TEST_F(MotionFixture, SteeringAboveTheSlideSpeedWeakensAndSlides) {
  TGameCar* car = AddCar();
  car->FSpeed = 150;  // at the threshold: no slide
  car->Steer(true, 0.1);
  EXPECT_EQ(car->Root().Position().x, 0);

  TGameCar* fast = AddCar();
  fast->FSpeed = 500;
  const glm::vec3 start = fast->Root().Position();
  fast->Steer(false, 0.01);
  // k = 0.65: the turn is 0.65 of 2° and the car slides toward -X at 40 / 0.65 ≈ 61.5 units/s.
  EXPECT_NEAR(fast->Root().Position().x - start.x, -40 * 0.01 / 0.65, 1e-5);
  // Measures the heading in degrees from +Z toward +X, so a left turn comes out positive.
  const float turned = std::atan2(fast->Root().Direction().x, fast->Root().Direction().z) * 180 / 3.14159265f;
  EXPECT_NEAR(turned, 2 * 0.65, 1e-3);  // left turn from +Z heads toward +X

  TGameCar* east = AddCar();
  // Right of +X is +Z, so a slide toward -Z again leads away from the turn: the slide follows the
  // car's heading, not a fixed world axis.
  east->GetDirection().SetVector({1, 0, 0});
  east->FSpeed = 500;
  east->Steer(true, 0.01);
  EXPECT_NEAR(east->Root().Position().z, -40 * 0.01 / 0.65, 1e-5);  // slides toward -Z
}

// The controls run before the speed cap, so one stalled frame at full throttle hands Steer a
// speed far past the top speed: the car must stay finite and keep steering the way asked.
TEST_F(MotionFixture, SteeringPastAnyTopSpeedStaysFiniteAndNeverFlips) {
  world.SetRaceState(RS_Running);
  // The turn factor is 1 at speed 150 and 0.65 at 500. Carried on in a straight line it would be 0
  // at 1150 and negative at 1400, where dividing the slide by it would blow up or the turn would
  // reverse.
  for (const double speed : {1150.0, 1400.0, -2000.0, 1e9}) {
    SCOPED_TRACE(speed);
    TGameCar* car = AddCar();
    car->FSpeed = speed;
    car->Steer(false, 0.01);
    const glm::vec3 p = car->Root().Position();
    const glm::vec3 d = car->Root().Direction();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));
    EXPECT_GT(d.x, 0.0f);  // a left turn from +Z, as at any lawful speed
  }

  // The stall itself: 2.5 s of full throttle and steering in one frame, then frames go on.
  TGameCar* car = AddCar();
  // Steer runs before Advance has limited the speed. The two normal frames after the stall show
  // that nothing broken is carried forward.
  for (const double frame : {2.5, 0.01, 0.01}) {
    car->Accelerate(frame);
    car->Steer(true, frame);
    car->Advance(frame);
  }
  const glm::vec3 p = car->Root().Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  EXPECT_TRUE(std::isfinite(car->Root().Direction().x));
}

TEST_F(MotionFixture, AdvanceMovesAlongTheHeading) {
  TGameCar* car = AddCar();
  car->GetDirection().SetVector({1, 0, 0});
  // Below 100 friction does nothing, so the distance is simply 50 times 0.5.
  car->FSpeed = 50;
  car->Advance(0.5);
  EXPECT_NEAR(car->Root().Position().x, 25, 1e-4);
}

TEST_F(MotionFixture, FollowGroundFallsAtFiftyAndNeverBelowTerrainPlusTwo) {
  terrain.Height = 10;
  TGameCar* car = AddCar();
  car->GetPosition().SetY(100);
  car->FollowGround(-1);
  EXPECT_FLOAT_EQ(car->Root().Position().y, 100);  // -1 only lifts
  // Half a second at 50 units/s drops the car by 25.
  car->FollowGround(0.5);
  EXPECT_FLOAT_EQ(car->Root().Position().y, 75);
  // A free fall would cover 500 units; it stops at the terrain height of 10 plus 2.
  car->FollowGround(10);
  EXPECT_FLOAT_EQ(car->Root().Position().y, 12);
  // A fixed ground height takes the place of the terrain and is used as it is, without the 2
  // added; the car rises to it at once.
  car->FFixedGroundY = 33;
  car->FollowGround(1);
  EXPECT_FLOAT_EQ(car->Root().Position().y, 33);
}

TEST_F(MotionFixture, SetIdTagsTheObjectItsRootAndCollisionNodes) {
  TGameCar* sedan = AddCar();
  sedan->SetId(42);
  EXPECT_EQ(sedan->GetId(), 42);
  EXPECT_EQ(sedan->Root().Tag, 42);
  EXPECT_EQ(sedan->FBody->Tag, 42);
  // The front wheels are no collision node, so they keep tag 0.
  EXPECT_EQ(sedan->FFrontWheels->Tag, 0);
  auto* wagon = static_cast<TGameCarWagon*>(AddCar(kCarTypeWagon));
  wagon->SetId(7);
  EXPECT_EQ(wagon->FCab->Tag, 7);
  EXPECT_EQ(wagon->FBody->Tag, 7);
}

TEST_F(MotionFixture, GripTable) {
  TGameCar* car = AddCar();
  // Surfaces 0 and 7 have no grip of their own and get 0.5. With argument 1 GripFactor follows the
  // car's FSurface; a surface number passed in gives that surface's grip.
  const std::pair<uint8_t, double> table[] = {{2, 1.0}, {3, 0.4}, {4, 0.7}, {5, 0.8}, {6, 0.9}, {0, 0.5}, {7, 0.5}};
  for (const auto& [surface, grip] : table) {
    car->FSurface = surface;
    EXPECT_DOUBLE_EQ(car->GripFactor(1), grip) << int(surface);
    EXPECT_DOUBLE_EQ(car->GripFactor(surface), grip);
  }
}

}  // namespace
}  // namespace velmora
