// The options row's voices: "automatic" always one of the choices, languages together, and a
// click that crosses a language at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/caption_fit.h"
#include "game/voice_choice.h"

namespace velmora {
namespace {

const std::vector<std::string> kVoices{"German", "English (Great Britain)", "Finnish", "English (America)"};
// Sorted: English (America) 3, English (Great Britain) 1, Finnish 2, German 0.

TEST(VoiceChoiceTest, TheRowStepsThroughAutomaticEveryVoiceByLanguageAndNone) {
  EXPECT_EQ(VoiceOrder(kVoices), (std::vector<int>{kVoiceAutomatic, 3, 1, 2, 0, kVoiceOff}));
  struct Case {
    int current;
    int step;
    bool byLanguage;
    int next;
  };
  for (const Case& c : {
           Case{kVoiceAutomatic, +1, false, 3},
           Case{3, +1, false, 1},
           Case{kVoiceOff, +1, false, kVoiceAutomatic},  // once changed, automatic comes round again
           Case{kVoiceAutomatic, -1, false, kVoiceOff},
           Case{3, +1, true, 2},                         // past the other English voice
           Case{1, +1, true, 2},
           Case{0, +1, true, kVoiceOff},
           Case{kVoiceOff, +1, true, kVoiceAutomatic},
           Case{2, -1, true, 3},                         // back to English, at its first voice
           Case{3, -1, true, kVoiceAutomatic},
           Case{17, +1, false, 3},                       // an uninstalled voice steps from automatic
       }) {
    EXPECT_EQ(NextVoiceSetting(kVoices, c.current, c.step, c.byLanguage), c.next)
        << c.current << " " << c.step << " " << c.byLanguage;
  }
  EXPECT_EQ(VoiceChoiceText(kVoices, 1), "English (Great Britain)");
  EXPECT_EQ(VoiceChoiceText(kVoices, kVoiceAutomatic), "automatic");
  EXPECT_EQ(VoiceChoiceText(kVoices, kVoiceOff), "none");
  EXPECT_EQ(NextVoiceSetting({}, kVoiceAutomatic, +1, true), kVoiceOff);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// "Course: figure_eight" ran past its button, and voices were cut to 18 characters.
TEST(CaptionFitTest, ACaptionIsWholeWhenItFitsAndEndsInAnEllipsisWhenNot) {
  EXPECT_EQ(CharactersThatFit(140), 18u);
  EXPECT_EQ(CharactersThatFit(340), 46u);
  EXPECT_EQ(FittedCaption("Course: Paperclip", 18), "Course: Paperclip");
  EXPECT_EQ(FittedCaption("Course: figure_eight", 18), "Course: figure_ei\x85");
  EXPECT_EQ(FittedCaption("Voice: English (Great Britain)", 46), "Voice: English (Great Britain)");
  EXPECT_EQ(FittedCaption("abc", 0), "");
}

}  // namespace
}  // namespace velmora
