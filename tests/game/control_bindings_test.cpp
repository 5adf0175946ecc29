// The player's key and pad bindings: defaults per control set, settings lines, conflicts and
// the names hints show.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/temp_folder.h"
#include "input/control_bindings.h"
#include "input/pad_response.h"
#include "game/player_controls.h"
#include "game/rumble_cues.h"

namespace velmora {
namespace {

using TInputs = std::vector<std::string>;
constexpr TControlDevice kKeys = TControlDevice::Keyboard;
constexpr TControlDevice kPad = TControlDevice::Pad;

// Stands in for SDL's key names: the made-up ones are unknown, and so is a comma inside a name.
bool KnownKey(const std::string& name) {
  static const std::set<std::string> madeUp = {"Warp", "Flux", "Flux Capacitor"};
  return !madeUp.count(name) && (name == "," || name.find(',') == std::string::npos);
}
bool AnyName(const std::string&) { return true; }

class ControlSettingsTest : public ::testing::Test {
 protected:
  ControlSettingsTest() { SetProgramFolderForTesting(FFolder.Path().string() + "/"); }
  ~ControlSettingsTest() override { SetProgramFolderForTesting(""); }

 private:
  tests::TTempFolder FFolder;
};

// The control set keeps its meaning: which keys and pad buttons work the pedals.
TEST(ControlBindingsTest, DefaultsFollowTheControlSet) {
  struct Case {
    int set;
    TInputs keyAccelerate, keyBrake, padAccelerate;
  };
  const Case cases[] = {
      {0, {"Up", "Keypad 8"}, {"Down", "Keypad 2"}, {"righttrigger", "dpup"}},
      {1, {"Z", "Space"}, {"X", "Return", "Keypad Enter"}, {"righttrigger", "a"}},
      {2, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const TControlBindings bindings = TControlBindings::Defaults(c.set);
    EXPECT_EQ(bindings.Inputs(kKeys, TControlAction::Accelerate), c.keyAccelerate);
    EXPECT_EQ(bindings.Inputs(kKeys, TControlAction::Brake), c.keyBrake);
    EXPECT_EQ(bindings.Inputs(kPad, TControlAction::Accelerate), c.padAccelerate);
    // Steering never depends on the set, and the defaults bind nothing twice.
    EXPECT_EQ(bindings.Inputs(kKeys, TControlAction::SteerLeft), (TInputs{"Left", "Keypad 4"}));
    EXPECT_EQ(bindings.Inputs(kPad, TControlAction::SteerRight), (TInputs{"+leftx", "dpright"}));
    EXPECT_TRUE(bindings.Conflicts(kKeys).empty());
    EXPECT_TRUE(bindings.Conflicts(kPad).empty());
  }
}

TEST(ControlBindingsTest, ParseLineSplitsKnownNamesAndDropsUnknownOnes) {
  struct Case {
    const char* line;
    TInputs inputs;
    bool allKnown;
  };
  const Case cases[] = {
      {"W", {"W"}, true},
      {"Up, Keypad 8", {"Up", "Keypad 8"}, true},  // a name may hold a space
      {" Left,  Right ", {"Left", "Right"}, true},
      {"Left,Right", {}, false},  // only ", " separates: one name SDL does not know
      {"Left, ,", {"Left", ","}, true},  // the comma key's own name still fits
      {",", {","}, true},
      {"none", {}, true},
      {"NONE", {}, true},
      {"", {}, true},
      {"Up, Flux Capacitor, W", {"Up", "W"}, false},
      {"Flux Capacitor", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TControlBindings bindings = TControlBindings::Defaults(0);
    EXPECT_EQ(bindings.ParseLine(kKeys, TControlAction::Accelerate, c.line, KnownKey), c.allKnown);
    EXPECT_EQ(bindings.Inputs(kKeys, TControlAction::Accelerate), c.inputs);
  }
}

TEST(ControlBindingsTest, FormatLineReadsBackAsWritten) {
  TControlBindings bindings = TControlBindings::Defaults(0);
  for (const TInputs& inputs : {TInputs{"W"}, TInputs{"Up", "Keypad 8"}, TInputs{"Left", ","}, TInputs{}}) {
    bindings.Bind(kKeys, TControlAction::Brake, inputs);
    TControlBindings read = TControlBindings::Defaults(0);
    read.ParseLine(kKeys, TControlAction::Brake, bindings.FormatLine(kKeys, TControlAction::Brake), AnyName);
    EXPECT_EQ(read.Inputs(kKeys, TControlAction::Brake), inputs);
  }
  // An empty line would read as missing and bring the default back.
  EXPECT_EQ(bindings.FormatLine(kKeys, TControlAction::Brake), "none");
}

TEST(ControlBindingsTest, AnInputUsedTwiceMarksBothActions) {
  TControlBindings bindings = TControlBindings::Defaults(0);
  bindings.Bind(kKeys, TControlAction::Camera, {"up"});  // names compare as SDL reads them
  bindings.Bind(kPad, TControlAction::Map, {"start"});

  EXPECT_EQ(bindings.Conflicts(kKeys), (std::vector{TControlAction::Accelerate, TControlAction::Camera}));
  EXPECT_EQ(bindings.Conflicts(kPad), (std::vector{TControlAction::Map, TControlAction::Menu}));
  EXPECT_EQ(bindings.ActionOf(kKeys, "UP"), TControlAction::Accelerate);
  EXPECT_EQ(bindings.ActionOf(kKeys, "Q"), std::nullopt);
}

TEST(ControlBindingsTest, ActionKeysAndLabels) {
  EXPECT_STREQ(ControlActionKey(TControlAction::SteerLeft), "left");
  EXPECT_STREQ(ControlActionLabel(TControlAction::FullScreen), "Full screen");
  EXPECT_EQ(ControlActionOfKey("Accelerate"), TControlAction::Accelerate);
  EXPECT_EQ(ControlActionOfKey("fullscreen"), TControlAction::FullScreen);
  EXPECT_EQ(ControlActionOfKey("jump"), std::nullopt);
}

// The file gets every default the first time, keeps what the player wrote, and a line with a
// name SDL does not know loses just that name.
TEST_F(ControlSettingsTest, BindingsAreReadAndWrittenThroughTheSettingsFile) {
  ASSERT_TRUE(WriteSetting("keys", "accelerate", "W"));
  ASSERT_TRUE(WriteSetting("keys", "brake", "S, Warp"));
  ASSERT_TRUE(WriteSetting("pad", "left", ""));  // empty: the default comes back
  std::vector<std::string> unknown;

  const TControlBindings read = ReadControlBindings(0, KnownKey, AnyName, &unknown);

  EXPECT_EQ(read.Inputs(kKeys, TControlAction::Accelerate), TInputs{"W"});
  EXPECT_EQ(read.Inputs(kKeys, TControlAction::Brake), TInputs{"S"});
  EXPECT_EQ(read.Inputs(kPad, TControlAction::SteerLeft), (TInputs{"-leftx", "dpleft"}));
  EXPECT_EQ(unknown, TInputs{"keys brake=Warp"});
  EXPECT_EQ(ReadSetting("keys", "right"), "Right, Keypad 6");
  EXPECT_EQ(ReadSetting("pad", "menu"), "start");
  EXPECT_EQ(ReadSetting("pad", "chat"), "none");

  TControlBindings changed = read;
  changed.Bind(kKeys, TControlAction::Restart, {"R"});
  ASSERT_TRUE(WriteControlBindings(changed));
  EXPECT_EQ(ReadControlBindings(0, AnyName, AnyName).Inputs(kKeys, TControlAction::Restart), TInputs{"R"});
}

TEST_F(ControlSettingsTest, AControlSetChangeResetsOnlyThePedals) {
  ASSERT_TRUE(WriteSetting("keys", "accelerate", "W"));
  ASSERT_TRUE(WriteSetting("keys", "left", "A"));
  TPlayerControls controls;
  controls.Load(0);

  controls.ApplyControlSet(1);

  EXPECT_EQ(controls.Bindings().Inputs(kKeys, TControlAction::Accelerate), (TInputs{"Z", "Space"}));
  EXPECT_EQ(controls.Bindings().Inputs(kKeys, TControlAction::SteerLeft), TInputs{"A"});
  EXPECT_EQ(ReadSetting("pad", "brake"), "lefttrigger, b");
}

TEST_F(ControlSettingsTest, LoadTellsThePlayerWhatItCouldNotRead) {
  ASSERT_TRUE(WriteSetting("keys", "accelerate", "Warp"));
  ASSERT_TRUE(WriteSetting("keys", "brake", "Flux"));
  TPlayerControls controls;
  controls.IsKnownKey = KnownKey;

  controls.Load(0);

  EXPECT_EQ(controls.LoadProblem(), "Unknown control in settings.ini: keys accelerate=Warp (and 1 more)");
  EXPECT_TRUE(controls.Bindings().Inputs(kKeys, TControlAction::Accelerate).empty());
}

// Hints name the button in the player's hand, and the other device's when this one has none.
TEST_F(ControlSettingsTest, HintsNameTheDeviceUsedLast) {
  TPlayerControls controls;
  controls.Load(0);
  EXPECT_EQ(controls.Hint(TControlAction::Restart, "start the race"), "F9: start the race");
  controls.NoteDeviceUsed(kPad);
  EXPECT_EQ(controls.Hint(TControlAction::Menu, "menu"), "Start: menu");
  EXPECT_EQ(controls.Hint(TControlAction::Restart, "start the race"), "Right shoulder: start the race");
  EXPECT_EQ(controls.BindingName(TControlAction::Accelerate), "Right trigger");
  EXPECT_EQ(controls.BindingName(TControlAction::Chat), "T");  // the pad has no chat button

  TControlBindings none = TControlBindings::Defaults(2);
  controls.Rebind(none);
  EXPECT_EQ(controls.Hint(TControlAction::Brake, "brake"), "brake");
}

TEST(PadResponseTest, StickAndTriggerAmounts) {
  struct Case {
    double position, deadZone, curve, amount;
  };
  const Case stick[] = {
      {0.0, 0.1, 1.0, 0.0},   {0.1, 0.1, 1.0, 0.0},  // inside the dead zone
      {0.55, 0.1, 1.0, 0.5},  {1.0, 0.1, 1.0, 1.0},  // from its edge, in proportion
      {1.5, 0.1, 1.0, 1.0},   {-0.5, 0.1, 1.0, 0.0},  // past the end; the other half
      {0.5, 0.0, 1.0, 0.5},   {0.5, 0.0, 2.0, 0.25},  // the curve gentles the middle
      {0.25, 0.0, 0.5, 0.5},  {0.7, 1.0, 1.0, 0.0},
  };
  for (const Case& c : stick) {
    SCOPED_TRACE(::testing::Message() << c.position << " " << c.deadZone << " " << c.curve);
    EXPECT_NEAR(StickAmount(c.position, c.deadZone, c.curve), c.amount, 1e-12);
  }
  EXPECT_NEAR(TriggerAmount(0.25, 0.0), 0.25, 1e-12);
  EXPECT_NEAR(TriggerAmount(0.525, 0.05), 0.5, 1e-12);
  EXPECT_EQ(TriggerAmount(0.04, 0.05), 0.0);
}

TEST_F(ControlSettingsTest, PadResponseSettingsAreClamped) {
  ASSERT_TRUE(WriteSetting("pad", "stick_dead_zone", "90"));
  ASSERT_TRUE(WriteSetting("pad", "trigger_dead_zone", "lots"));
  ASSERT_TRUE(WriteSetting("pad", "steering_curve", "nan"));
  ASSERT_TRUE(WriteSetting("pad", "rumble", "0"));

  const TPadResponse read = ReadPadResponse();

  EXPECT_DOUBLE_EQ(read.StickDeadZone, 0.5);
  EXPECT_DOUBLE_EQ(read.TriggerDeadZone, 0.05);
  EXPECT_DOUBLE_EQ(read.SteeringCurve, 1.0);
  EXPECT_FALSE(read.Rumble);

  WritePadResponse({0.1, 0.2, 1.5, true});
  const TPadResponse again = ReadPadResponse();
  EXPECT_DOUBLE_EQ(again.StickDeadZone, 0.1);
  EXPECT_DOUBLE_EQ(again.SteeringCurve, 1.5);
  EXPECT_TRUE(again.Rumble);
}

TEST(RumbleCuesTest, AKnockScalesWithTheSpeedItTookOff) {
  EXPECT_EQ(TRumbleCues::Impact(10.0, -3.0), std::nullopt);  // a scrape
  const std::optional<TRumble> wall = TRumbleCues::Impact(200.0, -60.0);
  ASSERT_TRUE(wall);
  EXPECT_NEAR(wall->Strength, 260.0 / TRumbleCues::kFullImpact, 1e-12);
  EXPECT_EQ(TRumbleCues::Impact(500.0, -150.0)->Strength, 1.0);
  EXPECT_EQ(TRumbleCues::Impact(0.0, std::nan("")), std::nullopt);
}

}  // namespace
}  // namespace velmora
