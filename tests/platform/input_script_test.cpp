// Input scripts played back against the game loop: whatever the frame rate, a screenshot shows
// every input before it and none after it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/error_handler.h"
#include "common/temp_folder.h"
#include "platform/input_script.h"

namespace velmora {
namespace {

using TAction = TScriptEvent::TAction;

TScriptEvent Step(double time, TAction action, const std::string& argument) {
  TScriptEvent event;
  event.Time = time;
  event.Action = action;
  event.Argument = argument;
  return event;
}

// What each pass of the loop injected, by argument, for passes at the given times.
std::vector<std::vector<std::string>> Passes(TInputScript& script, const std::vector<double>& times) {
  std::vector<std::vector<std::string>> passes;
  for (const double now : times) {
    std::vector<std::string>& pass = passes.emplace_back();
    script.RunDue(now, [&pass](const TScriptEvent& event) { pass.push_back(event.Argument); });
  }
  return passes;
}

TEST(InputScript, ASlowFrameStillDrawsEachInputBeforeTheScreenshotThatFollowsIt) {
  // The smoke test's opening: with one frame covering all of it, "night" once showed the day.
  TInputScript script({Step(1.0, TAction::Screenshot, "day.png"), Step(1.5, TAction::Text, "n"),
                       Step(2.0, TAction::Screenshot, "night.png"), Step(2.5, TAction::Text, "D"),
                       Step(2.6, TAction::Click, "start"), Step(3.0, TAction::Click, "quit")});

  const auto passes = Passes(script, {2.1, 2.1, 2.1, 3.0, 3.0});

  const std::vector<std::vector<std::string>> expected = {
      {"day.png"}, {"n"}, {"night.png"}, {"D", "start", "quit"}, {}};
  EXPECT_EQ(passes, expected);
}

TEST(InputScript, StepsRunWhenTheirTimeComesAndScreenshotsTakeAPassEach) {
  TInputScript script({Step(0.5, TAction::Key, "Escape"), Step(0.2, TAction::Screenshot, "a.png"),
                       Step(0.2, TAction::Screenshot, "b.png"), Step(0.7, TAction::Key, "F9")});

  const auto passes = Passes(script, {0.1, 0.6, 0.6, 0.6, 0.6, 0.8});

  // Sorted by time, ties in file order; nothing runs early.
  const std::vector<std::vector<std::string>> expected = {{}, {"a.png"}, {"b.png"}, {"Escape"}, {}, {"F9"}};
  EXPECT_EQ(passes, expected);
}

// A run with a set length ends only once the steps due by then have had their passes.
TEST(InputScript, StepsHeldBackBySlowFramesStillCountAsDue) {
  TInputScript script({Step(1.0, TAction::Screenshot, "a.png"), Step(1.0, TAction::Screenshot, "b.png"),
                       Step(9.0, TAction::Key, "Escape")});
  script.RunDue(5.0, [](const TScriptEvent&) {});
  EXPECT_TRUE(script.HasDue(5.0));
  script.RunDue(5.0, [](const TScriptEvent&) {});
  EXPECT_FALSE(script.HasDue(5.0));
}

TEST(InputScript, HoldsLastTheirTimeFromThePassTheyStartIn) {
  TScriptEvent hold = Step(1.0, TAction::Hold, "Up");
  hold.Duration = 2.0;
  TInputScript script({hold, Step(2.0, TAction::Hold, "Tab")});
  script.RunDue(1.0, [](const TScriptEvent&) {});
  EXPECT_TRUE(script.HeldStates().Up);
  EXPECT_FALSE(script.TabHeld());
  script.RunDue(2.5, [](const TScriptEvent&) {});
  EXPECT_TRUE(script.HeldStates().Up);
  script.RunDue(3.0, [](const TScriptEvent&) {});
  EXPECT_FALSE(script.HeldStates().Up);

  // Held back past its end by a slow frame, a hold still lasts the frame it starts in.
  TInputScript late({hold});
  late.RunDue(4.0, [](const TScriptEvent&) {});
  EXPECT_TRUE(late.HeldStates().Up);
  late.RunDue(4.1, [](const TScriptEvent&) {});
  EXPECT_FALSE(late.HeldStates().Up);
}

// A pressed key and a hold both keep a key down by its SDL name for as long as they last; a
// hold's input state stands for its default key.
TEST(InputScript, PressesAndHoldsKeepTheirKeysDown) {
  TScriptEvent press = Step(1.0, TAction::Press, "Keypad 8");
  press.Duration = 1.0;
  TScriptEvent hold = Step(1.5, TAction::Hold, "Button1");
  hold.Duration = 1.0;
  TScriptEvent tab = Step(1.5, TAction::Hold, "Tab");
  tab.Duration = 1.0;
  TInputScript script({press, hold, tab});

  script.RunDue(1.6, [](const TScriptEvent&) {});
  EXPECT_EQ(script.HeldKeys(), (std::vector<std::string>{"Keypad 8", "Z"}));
  EXPECT_TRUE(script.TabHeld());
  script.RunDue(2.0, [](const TScriptEvent&) {});
  EXPECT_EQ(script.HeldKeys(), std::vector<std::string>{"Z"});
  script.RunDue(2.5, [](const TScriptEvent&) {});
  EXPECT_TRUE(script.HeldKeys().empty());
}

TEST(InputScript, ReadsPressAndPadLinesAndReportsBadOnes) {
  tests::TTempFolder folder;
  const std::string file = folder.File("script.txt");
  std::ofstream(file) << "1.0 press Keypad 8 0.5\n"
                         "1.1 press W 2\n"
                         "1.2 pad attach\n"
                         "1.3 pad axis leftx -0.5\n"
                         "1.4 pad axis righttrigger 1\n"
                         "1.5 pad button a 1\n"
                         "1.6 pad detach\n"
                         "2.0 press Warp 1\n"       // a key SDL does not know
                         "2.1 press W\n"            // no time
                         "2.2 pad axis leftx 2\n"   // past the stick's end
                         "2.3 pad button turbo 1\n" // no such button
                         "2.4 pad button a 0.5\n"
                         "2.5 pad wiggle\n";
  std::vector<std::string> errors;
  SetErrorHandler([&errors](const std::string& text) { errors.push_back(text); });

  const std::vector<TScriptEvent> events =
      ReadInputScript(file, [](const std::string& name) { return name == "W" || name == "Keypad 8"; });
  SetErrorHandler({});

  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].Action, TAction::Press);
  EXPECT_EQ(events[0].Argument, "Keypad 8");
  EXPECT_EQ(events[0].Duration, 0.5);
  EXPECT_EQ(events[3].Action, TAction::Pad);
  EXPECT_EQ(events[3].Argument, "axis leftx -0.5");
  EXPECT_EQ(errors.size(), 6u);
}

}  // namespace
}  // namespace velmora
