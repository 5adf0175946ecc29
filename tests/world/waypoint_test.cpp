// Waypoints: the bobbing arrow, the goal-line gate and its start lamps; the roadside start
// lights post.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "scene/collision_behaviour.h"
#include "world/waypoint.h"
#include "course_fixture.h"

namespace velmora {
namespace {

using testing::AboveRoot;

// Checks what a waypoint shows and when it changes. Goal-line mode switches the banner, posts and
// lamps on and off, UpdateLamps paints the lamps from the world's race state and remaining
// seconds, SetActive colours the arrow, and Advance moves it up and down. Most tests call these
// directly on the fixture's waypoint, and one lets the world step a waypoint of its own. The lamps
// read the world, so state and seconds must be set before UpdateLamps is called.
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kRed{1, 0, 0, 1};
// Colours are compared with ==, so these values must match the ones in use to the last bit of the
// float; a rounded shade would fail.
const glm::vec4 kOff{0.752941f, 0.752941f, 0.752941f, 1};
const glm::vec4 kArrowActive{0.62352f, 0.372549f, 0.623529f, 1};
const glm::vec4 kArrowInactive{0.9f, 0.91f, 0.98f, 1};

// Reads the front face alone; a change to the back colour goes unnoticed here.
glm::vec4 Colour(const TSceneNode* node) { return node->Material.FrontProperties.Diffuse; }

// The waypoint knows the world but is not handed to AddObject, so the tests move it by hand. As a
// member it is built after the world in the base class and destroyed before it.
struct WaypointFixture : testing::TCourseWorld {
  TGameWayPoint waypoint{&World};
};

TEST_F(WaypointFixture, OrdinaryWaypointShowsOnlyItsArrowPointingDown) {
  EXPECT_FALSE(waypoint.IsGoalLine);
  EXPECT_FALSE(waypoint.Active);
  EXPECT_TRUE(waypoint.FArrow->Visible);
  EXPECT_EQ(waypoint.FArrow->Direction(), glm::vec3(0, -1, 0));
  EXPECT_EQ(glm::length(waypoint.FArrow->Up()), 1.0f);
  EXPECT_EQ(Colour(waypoint.FArrow), kArrowInactive);
  // The casts give the braced list a single element type.
  for (const TSceneNode* hidden : {static_cast<TSceneNode*>(waypoint.FMarker), static_cast<TSceneNode*>(waypoint.FBanner),
                                   static_cast<TSceneNode*>(waypoint.FPost1), static_cast<TSceneNode*>(waypoint.FPost2)}) {
    EXPECT_FALSE(hidden->Visible);
  }
  for (const TCube* lamp : waypoint.FLamps) EXPECT_FALSE(lamp->Visible);
  // Flat ground at 0, two units above it, then lifted by 50.
  EXPECT_EQ(waypoint.Root().Position(), glm::vec3(0, 52, 0));
}

TEST_F(WaypointFixture, GoalLineGateAppearsWithSolidPostsAndGoesAgain) {
  waypoint.SetGoalLine(true);
  EXPECT_TRUE(waypoint.FBanner->Visible);
  EXPECT_EQ(waypoint.FBanner->Material.LibMaterial, Materials.Find("GoalLine"));
  EXPECT_TRUE(waypoint.FBanner->Material.TextureEnabled);
  for (const TCube* lamp : waypoint.FLamps) EXPECT_TRUE(lamp->Visible);
  // Both bodies belong to the posts; banner and lamps add none.
  EXPECT_EQ(Collisions.BodyCount(), 2);
  // The posts stand on the ground under the floating banner: 52 - 35 = 17 above it, reaching
  // 20 units either way.
  EXPECT_FLOAT_EQ(waypoint.FPost1->AbsolutePosition().y, 17);
  EXPECT_FLOAT_EQ(waypoint.FPost2->AbsolutePosition().x - waypoint.FPost1->AbsolutePosition().x, 112);

  // Going back must remove the bodies as well as hide the posts, or cars would hit something they
  // cannot see.
  waypoint.SetGoalLine(false);
  EXPECT_FALSE(waypoint.FBanner->Visible);
  EXPECT_FALSE(waypoint.FPost1->Visible);
  EXPECT_EQ(waypoint.FPost1->Collision(), nullptr);
  EXPECT_EQ(Collisions.BodyCount(), 0);
}

TEST_F(WaypointFixture, BannerWithoutAMaterialLibraryIsPlainWhite) {
  World.MaterialLibrary = nullptr;
  // The fixture's waypoint was built while the library was still there, so a new one is needed to
  // see the fallback.
  TGameWayPoint plain(&World);
  EXPECT_EQ(plain.FBanner->Material.FrontProperties.Diffuse, glm::vec4(1));
  EXPECT_EQ(plain.FBanner->Material.BackProperties.Diffuse, glm::vec4(1));
  // With no library the banner does not keep a name, and its white comes from the front and back
  // colours.
  EXPECT_TRUE(plain.FBanner->Material.LibMaterialName.empty());
}

TEST_F(WaypointFixture, OrdinaryWaypointLeavesItsHiddenLampsAlone) {
  // A colour no lamp state uses, so any write by UpdateLamps would show.
  const glm::vec4 untouched{0.1f, 0.2f, 0.3f, 1};
  for (TCube* lamp : waypoint.FLamps) lamp->Material.FrontProperties.Diffuse = untouched;
  for (const TRaceState state : {RS_Idle, RS_CountDown, RS_Running, RS_Finished}) {
    World.SetRaceState(state);
    waypoint.UpdateLamps();
    for (const TCube* lamp : waypoint.FLamps) EXPECT_EQ(Colour(lamp), untouched) << int(state);
  }
}

struct LampCase {
  const char* Name;
  TRaceState State;
  // Handed to StartCountDown, which stores it as the current second.
  int32_t SecondsLeft;
  std::array<glm::vec4, 5> Lamps;  // lamps 1..5

  friend void PrintTo(const LampCase& c, std::ostream* out) { *out << c.Name; }
};

// In the count-down the lamps go out from lamp 1 on: with s seconds left, the first 6 - s are off,
// so 3 seconds leave lamps 4 and 5 red. At 1 second all five are off, and 0 looks the same. The
// Finished row has 3 seconds pending yet shows the idle pattern, so the seconds count in
// RS_CountDown alone.
const LampCase kLampCases[] = {
    {"Running", RS_Running, 0, {kGreen, kGreen, kGreen, kGreen, kGreen}},
    {"Idle", RS_Idle, 0, {kRed, kOff, kRed, kOff, kRed}},
    {"Finished", RS_Finished, 3, {kRed, kOff, kRed, kOff, kRed}},
    {"SixSecondsLeft", RS_CountDown, 6, {kRed, kRed, kRed, kRed, kRed}},
    {"FiveSecondsLeft", RS_CountDown, 5, {kOff, kRed, kRed, kRed, kRed}},
    {"ThreeSecondsLeft", RS_CountDown, 3, {kOff, kOff, kOff, kRed, kRed}},
    {"TwoSecondsLeft", RS_CountDown, 2, {kOff, kOff, kOff, kOff, kRed}},
    {"OneSecondLeft", RS_CountDown, 1, {kOff, kOff, kOff, kOff, kOff}},
    {"NoSecondsLeft", RS_CountDown, 0, {kOff, kOff, kOff, kOff, kOff}},
};

struct GoalLamps : WaypointFixture, ::testing::WithParamInterface<LampCase> {};

TEST_P(GoalLamps, ShowTheRaceState) {
  const LampCase& c = GetParam();
  waypoint.SetGoalLine(true);
  // Start from the opposite of what is expected, so every lamp must be written.
  for (TCube* lamp : waypoint.FLamps) lamp->Material.FrontProperties.Diffuse = glm::vec4(0.5f);
  // The state is set after the count-down has been started, so the row's state is the one in force
  // when the lamps are painted. No frame runs in between, which keeps the seconds as given.
  World.StartCountDown(c.SecondsLeft);
  World.SetRaceState(c.State);
  waypoint.UpdateLamps();
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Colour(waypoint.FLamps[i]), c.Lamps[i]) << "lamp " << i + 1;
    // Lamp 1 stands at X 20, lamp 5 at X -20, all 20 below the banner and in front of it.
    EXPECT_EQ(waypoint.FLamps[i]->Position(), glm::vec3(20.0f - 10.0f * static_cast<float>(i), -20, -1.5f));
  }
}

INSTANTIATE_TEST_SUITE_P(Waypoint, GoalLamps, ::testing::ValuesIn(kLampCases),
                         [](const ::testing::TestParamInfo<LampCase>& info) { return info.param.Name; });

TEST_F(WaypointFixture, ActiveArrowShowsAtOnceInAnyRaceState) {
  waypoint.SetGoalLine(true);
  for (const TRaceState state : {RS_Idle, RS_CountDown, RS_Running, RS_Finished}) {
    World.SetRaceState(state);
    waypoint.SetActive(true);
    // Checked before UpdateLamps runs, so SetActive has to colour the arrow itself.
    EXPECT_EQ(Colour(waypoint.FArrow), kArrowActive) << int(state);
    waypoint.UpdateLamps();  // the per-frame refresh keeps it
    EXPECT_EQ(Colour(waypoint.FArrow), kArrowActive) << int(state);
    // Back to inactive, so the next state starts from the other colour and its first check means
    // something.
    waypoint.SetActive(false);
    EXPECT_EQ(Colour(waypoint.FArrow), kArrowInactive) << int(state);
  }
}

TEST_F(WaypointFixture, ArrowTurnsBackAboveTheTopOfItsRun) {
  waypoint.FArrowDescending = false;
  waypoint.FArrow->SetPositionCoordinate(1, 64);
  // At 50 units/s a step of 0.04 s is 2 units. The direction is decided before the move: 64 is not
  // above 65, so the arrow still climbs to 66, and the next call turns it and brings it back to
  // 64.
  waypoint.Advance(0.04);
  EXPECT_FLOAT_EQ(waypoint.FArrow->Position().y, 66);
  EXPECT_FALSE(waypoint.FArrowDescending);
  waypoint.Advance(0.04);
  EXPECT_TRUE(waypoint.FArrowDescending);
  EXPECT_FLOAT_EQ(waypoint.FArrow->Position().y, 64);
}

TEST_F(WaypointFixture, ArrowTurnsBackOnlyBelowTheBottomOfItsRun) {
  waypoint.FArrowDescending = true;
  waypoint.FArrow->SetPositionCoordinate(1, 40);
  // The same order at the bottom: from 40 it goes on down to 38, and the call after that finds it
  // below 40, turns it and lifts it to 40.
  waypoint.Advance(0.04);
  EXPECT_TRUE(waypoint.FArrowDescending);  // exactly 40 is not below it
  EXPECT_FLOAT_EQ(waypoint.FArrow->Position().y, 38);
  waypoint.Advance(0.04);
  EXPECT_FALSE(waypoint.FArrowDescending);
  EXPECT_FLOAT_EQ(waypoint.FArrow->Position().y, 40);
}

TEST_F(WaypointFixture, ArrowBobsBetween40And65AsTheWorldRuns) {
  // The world starts in RS_Running, a state in which Progress steps its objects; no state needs to
  // be set.
  World.AddObject(std::make_unique<TGameWayPoint>(&World));
  const TGameWayPoint& added = *World.Waypoints(0);
  float low = 1e9f, high = -1e9f;
  // 500 frames are 8 s, or 400 units of travel. A round trip between 40 and 65 is about 50, so
  // both ends are reached several times.
  for (int frame = 0; frame < 500; ++frame) {
    World.Progress(0.016);
    low = std::min(low, added.FArrow->Position().y);
    high = std::max(high, added.FArrow->Position().y);
  }
  // It turns at the first frame past either end, so it overshoots by less than one step.
  const float step = 50 * 0.016f;
  EXPECT_LT(low, 40);
  // One step is 0.8, so the lowest point must lie between 39.2 and 40 and the highest between 65
  // and 65.8.
  EXPECT_GT(low, 40 - step);
  EXPECT_GT(high, 65);
  EXPECT_LT(high, 65 + step);
  EXPECT_EQ(added.Root().Position().y, 52);  // the waypoint itself stays put
}

TEST_F(WaypointFixture, StartLightsPostShowsNoLitLamp) {
  TGameStartStopLights post(&World);
  for (const TCube* lamp : {post.FRedLamp, post.FYellowLamp, post.FGreenLamp}) {
    EXPECT_FALSE(lamp->Visible);
    // The lamps hang on the housing and the housing on the pole, so the whole post moves as one.
    EXPECT_EQ(lamp->Parent(), post.FHousing);
  }
  EXPECT_EQ(post.FHousing->Parent(), post.FPole);
  EXPECT_TRUE(post.FPole->Visible);
  EXPECT_FLOAT_EQ(AboveRoot(*post.FHousing, post.Root()).y, 8);
  EXPECT_EQ(post.FPole->Material.BackProperties.Diffuse, glm::vec4(0.7f, 0.7f, 0.7f, 1));
}

}  // namespace
}  // namespace velmora
