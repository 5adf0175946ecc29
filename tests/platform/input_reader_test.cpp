// The controls read from SDL's virtual joysticks, without a window: amounts from sticks and
// triggers, the pad used last driving, and a pad pulled out leaving nothing pressed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/control_bindings.h"
#include "input/pad_response.h"
#include "platform/input_reader.h"
#include "platform/script_pad.h"

namespace velmora {
namespace {

class InputReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  // Runs a pad line and hands the reader what SDL made of it.
  std::vector<TInputNotice> Run(TScriptPad& pad, const std::string& line) {
    std::string error;
    EXPECT_TRUE(pad.Run(line, error)) << error;
    SDL_JoystickUpdate();
    std::vector<TInputNotice> notices;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      const TInputNotice notice = Reader.HandleEvent(event);
      if (notice.Kind != TInputNotice::TKind::None) notices.push_back(notice);
    }
    return notices;
  }
  TDriveInput Read(bool focused = true) const { return Reader.Read(focused, Bindings, Response, {}); }

  TInputReader Reader;
  TControlBindings Bindings = TControlBindings::Defaults(0);
  TPadResponse Response{.StickDeadZone = 0.2, .TriggerDeadZone = 0.0, .SteeringCurve = 1.0, .Rumble = true};
};

TEST_F(InputReaderTest, SticksAndTriggersGiveAmountsPastTheirDeadZones) {
  TScriptPad pad;
  const std::vector<TInputNotice> attached = Run(pad, "attach");
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ(attached[0].Kind, TInputNotice::TKind::Connected);
  EXPECT_EQ(attached[0].Text, "Velmora script pad");
  EXPECT_EQ(Read().Accelerate, 0.0);  // a released trigger is at rest, not half way

  Run(pad, "axis leftx -0.6");
  Run(pad, "axis righttrigger 0.25");
  EXPECT_NEAR(Read().SteerLeft, 0.5, 0.001);  // (0.6 - 0.2) / (1 - 0.2)
  EXPECT_EQ(Read().SteerRight, 0.0);
  EXPECT_NEAR(Read().Accelerate, 0.25, 0.001);
  Run(pad, "axis leftx 0.1");
  EXPECT_EQ(Read().SteerRight, 0.0);  // inside the dead zone
  Run(pad, "button dpleft 1");
  EXPECT_EQ(Read().SteerLeft, 1.0);
  // Keys held for another window, or a pad's, never drive.
  EXPECT_EQ(Read(false).SteerLeft, 0.0);
  EXPECT_EQ(Read(false).Accelerate, 0.0);
}

// The standings follow their binding: bound away from Tab, Tab shows them no more.
TEST_F(InputReaderTest, TheStandingsKeyIsTheBoundOneNotTab) {
  const std::vector<std::string> tab{"Tab"}, f2{"F2"};
  EXPECT_TRUE(Reader.IsDown(TControlAction::Standings, Bindings, tab));
  Bindings.Bind(TControlDevice::Keyboard, TControlAction::Standings, {"F2"});
  EXPECT_FALSE(Reader.IsDown(TControlAction::Standings, Bindings, tab));
  EXPECT_TRUE(Reader.IsDown(TControlAction::Standings, Bindings, f2));
  Bindings.Bind(TControlDevice::Keyboard, TControlAction::Standings, {});
  EXPECT_FALSE(Reader.IsDown(TControlAction::Standings, Bindings, tab)) << "unbound: no key shows them";
}

TEST_F(InputReaderTest, ThePadUsedLastDrivesAndOnePulledOutLetsGo) {
  TScriptPad first, second;
  Run(first, "attach");
  Run(second, "attach");
  Run(first, "axis righttrigger 1");
  EXPECT_EQ(Read().Accelerate, 1.0);  // the first one plugged in drives until another is used

  const std::vector<TInputNotice> pressed = Run(second, "button a 1");
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].Kind, TInputNotice::TKind::PadPressed);
  EXPECT_EQ(pressed[0].Text, "a");
  EXPECT_EQ(Read().Accelerate, 0.0);  // the second pad's trigger is released

  Run(first, "axis righttrigger 0");
  const std::vector<TInputNotice> pushed = Run(first, "axis righttrigger 1");
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].Text, "righttrigger");
  EXPECT_EQ(Read().Accelerate, 1.0);

  const std::vector<TInputNotice> gone = Run(first, "detach");
  ASSERT_FALSE(gone.empty());
  EXPECT_EQ(gone.back().Kind, TInputNotice::TKind::Disconnected);
  EXPECT_EQ(Read().Accelerate, 0.0);  // the car coasts: the other pad's trigger is up
}

TEST_F(InputReaderTest, PadAndKeyNamesAsSdlKnowsThem) {
  for (const char* known : {"a", "start", "dpup", "righttrigger", "-leftx", "+righty", "leftx"}) {
    EXPECT_TRUE(TInputReader::IsKnownPadInputName(known)) << known;
  }
  for (const char* unknown : {"", "turbo", "-a", "+lefttrigger", "--leftx", "A button"}) {
    EXPECT_FALSE(TInputReader::IsKnownPadInputName(unknown)) << unknown;
  }
  for (const char* known : {"W", "Up", "Keypad 8", "Return", "F9", ","}) {
    EXPECT_TRUE(TInputReader::IsKnownKeyName(known)) << known;
  }
  EXPECT_FALSE(TInputReader::IsKnownKeyName("Warp Drive"));
}

}  // namespace
}  // namespace velmora
