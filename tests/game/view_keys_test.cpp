// The one-key view commands and the day/night switch, on real scene objects.
#include "game/view_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/chase_camera.h"
#include "game/day_night.h"
#include "scene/camera.h"
#include "scene/lens_flare.h"
#include "scene/material.h"
#include "scene/nodes.h"
#include "scene/sky_dome.h"
#include "scene/terrain_renderer.h"
#include "scene/viewer_buffer.h"

namespace velmora {
namespace {

constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kBlack{0, 0, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};
// The day test compares this with exact float equality, so a fraction such as 35 / 255.0f, which
// gives a slightly different float, is not a drop-in replacement.
constexpr glm::vec4 kDayZenith{0.13725f, 0.13725f, 0.55686f, 1};

// Everything the keys reach, set up the way the game starts: daylight, 650 units of view.
struct ViewKeysTest : ::testing::Test {
  TCamera camera;
  TViewerBuffer buffer;
  TTerrainRenderer terrain;
  TLibMaterial ground{"ground"};
  TSkyDome sky;
  TSprite sun, moon;
  TLensFlare flare;
  TChaseCamera chase;
  // Declared last because members are built in declaration order, and the view state handed to the
  // keys is made from the scene objects above. The key presses act on those same objects, which is
  // why the tests can read results straight from the fixture.
  TViewKeys keys{TViewState{camera, buffer, terrain, ground, sky, sun, moon, flare, chase}};

  ViewKeysTest() {
    camera.DepthOfView = 650;
    buffer.FogStart = 200;
    buffer.FogEnd = 650;
    buffer.FogColor = kWhite;
    buffer.BackgroundColor = kWhite;
    terrain.CLODPrecision = 100;
    terrain.QualityDistance = 150;
    ground.Material.FrontProperties.PolygonMode = TPolygonMode::pmFill;
    sky.Bands.resize(2);
    sky.Bands[0].StartColor = kWhite;
    sky.Bands[0].StopColor = kBlue;
    sky.Bands[1].StartColor = kBlue;
    sky.Bands[1].StopColor = kDayZenith;
    sun.Visible = true;
    flare.Visible = true;
    moon.Visible = false;
  }

  // Sends the characters in order and expects each one to be accepted as a view key. Characters
  // that are meant to be refused have to go through keys.KeyPress directly.
  void Press(const std::string& typed) {
    for (const char key : typed) EXPECT_TRUE(keys.KeyPress(key)) << "key " << key;
  }

  // Matches colours exactly, component by component, so the expected value must be computed the
  // same way as the star's own, such as 200 / 255.0f.
  int StarsOfColour(const glm::vec4& colour) const {
    int n = 0;
    for (const TSkyDomeStar& star : sky.Stars) n += star.Color == colour ? 1 : 0;
    return n;
  }
};

// Everything a key may change, to show that a key changed nothing.
struct TViewSnapshot {
  float depthOfView, fogStart, fogEnd;
  glm::vec4 fogColour, background;
  int clod;
  float quality;
  TPolygonMode polygonMode;
  std::vector<glm::vec4> bandColours;
  // Only the number of stars is kept, so a change of star colours or positions alone would not
  // show up in a comparison.
  size_t stars;
  bool twinkle, sun, moon, flare;
  uint8_t cameraMode;
  bool operator==(const TViewSnapshot&) const = default;
};

// Flattens each band into two entries, start then stop, so comparing the vectors covers both the
// number of bands and their colours. The returned list fills the fields by position: swapping two
// of the neighbouring flags would still compile and silently mislabel them.
TViewSnapshot Snapshot(const ViewKeysTest& t) {
  std::vector<glm::vec4> bands;
  for (const TSkyDomeBand& band : t.sky.Bands) {
    bands.push_back(band.StartColor);
    bands.push_back(band.StopColor);
  }
  return {t.camera.DepthOfView, t.buffer.FogStart, t.buffer.FogEnd, t.buffer.FogColor,
          t.buffer.BackgroundColor, t.terrain.CLODPrecision, t.terrain.QualityDistance,
          t.ground.Material.FrontProperties.PolygonMode, bands, t.sky.Stars.size(), t.sky.Twinkle,
          t.sun.Visible, t.moon.Visible, t.flare.Visible, t.chase.FCameraMode};
}

// --- the step keys ---

struct TStepCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the list and hold
  // only characters GoogleTest accepts there, with no spaces or dashes.
  const char* name;
  char key;
  std::function<void(ViewKeysTest&)> start;  // moves the value away from the game's start
  std::function<double(const ViewKeysTest&)> value;
  std::vector<double> afterEachPress;  // the last value repeats: the key has hit its limit

  // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
  // failing case would be shown as raw bytes.
  friend void PrintTo(const TStepCase& c, std::ostream* out) { *out << c.name; }
};

class ViewKeysStepTest : public ViewKeysTest, public ::testing::WithParamInterface<TStepCase> {};

TEST_P(ViewKeysStepTest, StepsUntilItsLimitThenStays) {
  const TStepCase& c = GetParam();
  // An empty start means the case begins from the fixture's own values; calling an empty
  // std::function would throw.
  if (c.start) c.start(*this);
  for (size_t i = 0; i < c.afterEachPress.size(); ++i) {
    // The key must report itself as handled even when it is at its limit and the value no longer
    // moves.
    EXPECT_TRUE(keys.KeyPress(c.key));
    EXPECT_NEAR(c.value(*this), c.afterEachPress[i], 0.005) << "after press " << i + 1;
  }
}

const auto kDepth = [](const ViewKeysTest& t) { return double{t.camera.DepthOfView}; };
// Parentheses rather than braces, because braces reject int to double as a narrowing conversion,
// while float to double is allowed.
const auto kClod = [](const ViewKeysTest& t) { return double(t.terrain.CLODPrecision); };
const auto kQuality = [](const ViewKeysTest& t) { return double{t.terrain.QualityDistance}; };

// A step that would pass the limit is dropped, not clamped: 261.221 / 1.2 would be 217.684, so the
// depth stays at 261.221. The terrain values shrink by 0.8 and grow by 1.2, rounded to whole
// numbers: 64 * 0.8 = 51.2 gives 51, and 51 * 0.8 = 40.8 gives 41. Up and down are therefore not
// inverses: 21 goes down to 17, but 17 comes back up to 20.
INSTANTIATE_TEST_SUITE_P(
    Keys, ViewKeysStepTest,
    ::testing::Values(
        TStepCase{"Nearer", '-', {}, kDepth, {541.667, 451.389, 376.157, 313.465, 261.221, 261.221}},
        TStepCase{"Farther", '+', [](ViewKeysTest& t) { t.camera.DepthOfView = 1800; }, kDepth,
                  {2160, 2160}},
        TStepCase{"FinerFar", '*', {}, kClod, {80, 64, 51, 41, 33, 26, 21, 17, 17}},
        TStepCase{"CoarserFar", '/', [](ViewKeysTest& t) { t.terrain.CLODPrecision = 900; }, kClod,
                  {1080, 1080}},
        TStepCase{"CoarserFromFinest", '/', [](ViewKeysTest& t) { t.terrain.CLODPrecision = 17; },
                  kClod, {20, 24, 29}},
        TStepCase{"LessDetail", '8', {}, kQuality, {120, 96, 77, 62, 50, 40, 40}},
        TStepCase{"MoreDetail", '9', [](ViewKeysTest& t) { t.terrain.QualityDistance = 700; },
                  kQuality, {840, 1008, 1008}}),
    [](const ::testing::TestParamInfo<TStepCase>& info) { return std::string(info.param.name); });

TEST_F(ViewKeysTest, TheFogFollowsTheViewDistance) {
  // Five presses are exactly the steps the depth can take from 650 before its limit, so the fog is
  // scaled five times as well.
  Press("-----");
  EXPECT_NEAR(buffer.FogEnd, camera.DepthOfView, 1e-3);
  EXPECT_NEAR(buffer.FogStart, 80.376, 1e-3);  // 200 / 1.2⁵
  Press("+");
  EXPECT_NEAR(buffer.FogEnd, camera.DepthOfView, 1e-3);
  EXPECT_NEAR(buffer.FogStart, 96.451, 1e-3);
  // At night the fog starts behind the eye, and stays there as the view grows.
  Press("n+");
  // Night turns 96.451 into -96.451, and the following step multiplies that by 1.2.
  EXPECT_NEAR(buffer.FogStart, -115.741, 1e-3);
}

// --- day and night ---

TEST_F(ViewKeysTest, NightDarkensTheSkyAddsStarsOnceAndSwapsTheSunForTheMoon) {
  Press("N");
  EXPECT_TRUE(keys.IsNight());
  EXPECT_EQ(sky.Bands[0].StartColor, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(sky.Bands[0].StopColor, glm::vec4(0, 0, 8 / 255.0f, 1));
  EXPECT_EQ(sky.Bands[1].StartColor, glm::vec4(0, 0, 8 / 255.0f, 1));
  EXPECT_EQ(sky.Bands[1].StopColor, glm::vec4(0, 0, 16 / 255.0f, 1));
  // The white stars and the three tinted groups add up to 700 + 3 * 100 = 1000, the total checked
  // after the second N.
  EXPECT_EQ(StarsOfColour(kWhite), 700);
  EXPECT_EQ(StarsOfColour(glm::vec4(1, 200 / 255.0f, 200 / 255.0f, 1)), 100);
  EXPECT_EQ(StarsOfColour(glm::vec4(200 / 255.0f, 200 / 255.0f, 1, 1)), 100);
  EXPECT_EQ(StarsOfColour(glm::vec4(1, 1, 200 / 255.0f, 1)), 100);
  // ASSERT stops at the first bad star instead of reporting up to a thousand failures.
  for (const TSkyDomeStar& star : sky.Stars) ASSERT_GE(star.Dec, 0.0f) << "a star below the horizon";
  EXPECT_EQ(buffer.BackgroundColor, kBlack);
  EXPECT_EQ(buffer.FogColor, kBlack);
  // The fog start keeps its size and changes sign, from 200 to -200.
  EXPECT_EQ(buffer.FogStart, -200);
  EXPECT_TRUE(moon.Visible);
  EXPECT_FALSE(sun.Visible);
  EXPECT_FALSE(flare.Visible);

  // A second N finds it night already: no more stars, and the fog does not flip back.
  const TViewSnapshot night = Snapshot(*this);
  Press("N");
  EXPECT_EQ(Snapshot(*this), night);
  EXPECT_EQ(sky.Stars.size(), 1000u);
}

TEST_F(ViewKeysTest, DayAfterNightBringsBackTheSkyWithFogFromTheEye) {
  const TViewSnapshot morning = Snapshot(*this);
  // The fog start exposes a needless switch here: it is 200 in the morning, and a real change to
  // day would set it to 0.
  Press("D");
  EXPECT_EQ(Snapshot(*this), morning) << "D by day changed something";

  // The result is checked field by field, not against the morning snapshot, because the fog start
  // ends at 0 and not at its earlier 200.
  Press("ND");
  EXPECT_FALSE(keys.IsNight());
  EXPECT_TRUE(sky.Stars.empty());
  EXPECT_EQ(sky.Bands[0].StartColor, kWhite);
  EXPECT_EQ(sky.Bands[0].StopColor, kBlue);
  EXPECT_EQ(sky.Bands[1].StartColor, kBlue);
  EXPECT_EQ(sky.Bands[1].StopColor, kDayZenith);
  EXPECT_EQ(buffer.BackgroundColor, kWhite);
  EXPECT_EQ(buffer.FogColor, kWhite);
  EXPECT_EQ(buffer.FogStart, 0);
  EXPECT_EQ(buffer.FogEnd, 650);
  EXPECT_TRUE(sun.Visible);
  EXPECT_FALSE(moon.Visible);
}

TEST_F(ViewKeysTest, DaybreakLeavesTheLensFlareAsItWas) {
  const TViewState view{camera, buffer, terrain, ground, sky, sun, moon, flare, chase};
  for (const bool shown : {false, true}) {
    SwitchToNight(view);
    // Set by hand between the two switches, since the L key refuses to show the flare while the
    // sun is hidden. Trying both values catches a daybreak that forces the flare either on or off.
    flare.Visible = shown;
    SwitchToDay(view);
    EXPECT_EQ(flare.Visible, shown);
  }
}

// --- toggles ---

TEST_F(ViewKeysTest, TheLensFlareShowsOnlyWhenItWasHiddenAndTheSunIsUp) {
  struct TCase {
    bool flareBefore, sunUp, flareAfter;
  };
  // The rows cover all four combinations. Hiding the sun directly, with no change to night, shows
  // that the sun's own visibility decides the result.
  for (const TCase c : {TCase{false, true, true}, TCase{true, true, false}, TCase{false, false, false},
                        TCase{true, false, false}}) {
    flare.Visible = c.flareBefore;
    sun.Visible = c.sunUp;
    Press("L");
    EXPECT_EQ(flare.Visible, c.flareAfter) << "flare " << c.flareBefore << ", sun " << c.sunUp;
  }
  sun.Visible = true;
  Press("N");
  // A plain toggle would show the flare on the first and third press, so one press that leaves it
  // hidden would prove less.
  for (int i = 0; i < 3; ++i) {
    Press("L");
    EXPECT_FALSE(flare.Visible) << "a flare at night";
  }
}

TEST_F(ViewKeysTest, WireframeTwinkleAndCameraKeysToggleAndCycle) {
  TPolygonMode& mode = ground.Material.FrontProperties.PolygonMode;
  Press("W");
  EXPECT_EQ(mode, TPolygonMode::pmLines);
  Press("W");
  EXPECT_EQ(mode, TPolygonMode::pmFill);
  // Points mode goes to lines too, so the key is not a simple swap between fill and lines.
  mode = TPolygonMode::pmPoints;
  Press("W");
  EXPECT_EQ(mode, TPolygonMode::pmLines);

  Press("Y");
  EXPECT_TRUE(sky.Twinkle);
  Press("Y");
  EXPECT_FALSE(sky.Twinkle);

  // The first value depends on the mode a new TChaseCamera starts in, which the fixture leaves
  // alone. The step from 3 to 0 checks the wrap-around.
  for (const uint8_t expected : {2, 3, 0}) {
    Press("C");
    EXPECT_EQ(chase.FCameraMode, expected);
  }
}

TEST_F(ViewKeysTest, LowerCaseLettersActLikeCapitals) {
  Press("w");
  EXPECT_EQ(ground.Material.FrontProperties.PolygonMode, TPolygonMode::pmLines);
  Press("y");
  EXPECT_TRUE(sky.Twinkle);
  Press("c");
  EXPECT_EQ(chase.FCameraMode, 2);
  Press("l");
  EXPECT_FALSE(flare.Visible);
  Press("n");
  EXPECT_TRUE(keys.IsNight());
  Press("d");
  EXPECT_FALSE(keys.IsNight());
}

TEST_F(ViewKeysTest, OtherCharactersAreNotViewKeysAndChangeNothing) {
  const TViewSnapshot before = Snapshot(*this);
  // The null is appended separately because building a string from a literal stops at the first
  // null. The digits leave out 8 and 9, which are view keys, and the last two bytes are negative
  // where char is signed.
  for (const char key : std::string("TtAaZz0127 ,.=_\n\x7f\x80\xff") + '\0') {
    // The cast to unsigned char makes the message show 255 for the last byte rather than -1.
    EXPECT_FALSE(keys.KeyPress(key)) << "key code " << int{static_cast<unsigned char>(key)};
  }
  EXPECT_EQ(Snapshot(*this), before);
}

}  // namespace
}  // namespace velmora
