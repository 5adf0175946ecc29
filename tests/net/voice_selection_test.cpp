// Which voice the network module picks from the "SpeechEngine" setting, and when it speaks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "net/network_module.h"
#include "common/voice_service.h"

namespace velmora {
namespace {

// Three voices, every call written down.
class TFakeVoiceService final : public IVoiceService {
 public:
  // Each call is written down before a failure is thrown, so a call that fails still shows in
  // Calls. The failure tests rely on this to count attempts.
  std::vector<std::string> Voices() override {
    Calls.push_back("Voices");
    if (FailVoices) throw std::runtime_error("speech service gone");
    return VoiceList;
  }
  void SetVoice(int index) override {
    Calls.push_back("SetVoice " + std::to_string(index));
    if (FailSetVoice) throw std::runtime_error("voice cannot be used");
  }
  void Speak(const std::string& text, bool interrupt) override {
    Calls.push_back("Speak " + text + (interrupt ? " interrupt" : ""));
  }
  void Beep(int hz, int ms) override {
    Calls.push_back("Beep " + std::to_string(hz) + " " + std::to_string(ms));
  }

  std::vector<std::vector<std::string>> VoiceLanguages() override { return Languages; }

  std::vector<std::string> VoiceList{"English", "Finnish", "German"};
  std::vector<std::vector<std::string>> Languages;  // none: the service cannot tell
  bool FailVoices = false;
  bool FailSetVoice = false;
  std::vector<std::string> Calls;
};

// The module reads its setting while it is being constructed, so a test prepares the settings, the
// fake voices and the environment first and creates the module last.
class VoiceSelectionTest : public ::testing::Test {
 protected:
  // Settings named without a file are then kept in this test's own folder. The destructor body
  // resets the folder before the members are destroyed, so the override never outlives FFolder.
  VoiceSelectionTest() { SetProgramFolderForTesting(FFolder.Path().string()); }
  ~VoiceSelectionTest() override { SetProgramFolderForTesting(""); }

  // The setting must be written before the module is made, since VoiceIndex is already decided
  // when the constructor returns. A null voice stands for a machine without a speech service.
  std::unique_ptr<Tdm> Create(const std::string& speechEngine, IVoiceService* voice) {
    WriteSetting("General", "SpeechEngine", speechEngine);
    return std::make_unique<Tdm>(FClock, voice);
  }

  tests::TTempFolder FFolder;
  TManualClock FClock;
  TFakeVoiceService FVoice;
};

TEST_F(VoiceSelectionTest, TheSettingPicksAVoiceByItsPlace) {
  struct TCase {
    std::string Setting;
    int32_t VoiceIndex;
    std::vector<std::string> Calls;
  };
  // With three voices the valid places are 0 to 2, so "3" is the first one past the end and gives
  // -2, speech off. "-1" asks for the list twice and, as no languages are known here, ends at
  // voice 0.
  const TCase cases[] = {
      {"-1", 0, {"Voices", "Voices", "SetVoice 0"}},
      {"0", 0, {"Voices", "SetVoice 0"}},
      {"2", 2, {"Voices", "SetVoice 2"}},
      // Past the last voice, or -2 and below: silent, and no beep while the list can be read.
      {"3", -2, {"Voices"}},
      {"-2", -2, {"Voices"}},
      {"-7", -2, {"Voices"}},
      // Not a whole number: the first voice.
      {"Finnish", 0, {"Voices", "SetVoice 0"}},
  };
  for (const TCase& c : cases) {
    // The fake is shared by all cases, so the calls of the previous module must go before the next
    // one is made.
    FVoice.Calls.clear();
    const auto dm = Create(c.Setting, &FVoice);
    EXPECT_EQ(dm->VoiceIndex, c.VoiceIndex) << c.Setting;
    EXPECT_EQ(FVoice.Calls, c.Calls) << c.Setting;
  }
}

TEST_F(VoiceSelectionTest, AFirstRunWritesTheDefaultAndTakesTheFirstVoice) {
  // Made directly, because Create would write the setting first. The file keeps -1, no choice,
  // while VoiceIndex holds the voice that was found.
  const Tdm dm(FClock, &FVoice);
  EXPECT_EQ(ReadSetting("General", "SpeechEngine"), "-1");
  EXPECT_EQ(dm.VoiceIndex, 0);
}

// With no voice chosen the phrases, all English, are spoken by an English voice: in the
// system's dialect when its locale variables (the first one set deciding) name one, never a
// voice of another language that would mangle them, nor simply the engine's first voice.
TEST_F(VoiceSelectionTest, WithNoVoiceChosenAnEnglishVoiceSpeaksInTheSystemsDialect) {
  // The two lists match by index. A non-English voice comes first, so falling back to voice 0
  // would fail every case.
  FVoice.VoiceList = {"Afrikaans", "English (Great Britain)", "English (America)", "German", "Finnish"};
  FVoice.Languages = {{"af"}, {"en-gb", "en"}, {"en-us", "en"}, {"de"}, {"fi"}};
  struct TCase {
    const char* LcAll;  // null: unset
    const char* LcMessages;
    const char* Lang;
    int32_t VoiceIndex;
  };
  // The first set variable decides even when it isn't English: fi_FI in LC_ALL gives the plain
  // English voice 1, although en_US in LANG alone would give 2.
  const TCase cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 1},
      {nullptr, nullptr, "en_US.UTF-8", 2},
      {nullptr, nullptr, "en_IE.UTF-8", 1},  // no Irish voice: the plain English one
      {nullptr, "en_US@euro", "en_GB.UTF-8", 2},
      {"en_GB.UTF-8", "de_DE", "en_US", 1},
      {"", nullptr, "en_US", 2},  // an empty variable counts as unset
      {"fi_FI.UTF-8", nullptr, "en_US", 1},
      {nullptr, nullptr, "ja_JP.UTF-8", 1},
      {nullptr, nullptr, "C.UTF-8", 1},
      {"POSIX", nullptr, "de_DE", 1},
      {nullptr, nullptr, nullptr, 1},
  };
  // Null has to go to unsetenv, because setenv needs a real string, and unset and empty are
  // separate cases here.
  const auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  // The values are copied, since a pointer from getenv may not survive a later setenv. An empty
  // optional keeps unset apart from set but empty.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const TCase& c : cases) {
    set("LC_ALL", c.LcAll);
    set("LC_MESSAGES", c.LcMessages);
    set("LANG", c.Lang);
    const auto dm = Create("-1", &FVoice);
    EXPECT_EQ(dm->VoiceIndex, c.VoiceIndex) << (c.LcAll ? c.LcAll : "-") << " " << (c.LcMessages ? c.LcMessages : "-")
                                            << " " << (c.Lang ? c.Lang : "-");
    // The choice stays "none": another machine's language picks its own voice.
    EXPECT_EQ(ReadSetting("General", "SpeechEngine"), "-1");
  }
  // The environment belongs to the whole process, so later tests would see the last case's locale.
  // The checks above are EXPECT, which lets a failed case still reach this line.
  for (const auto& [name, value] : saved) set(name, value ? value->c_str() : nullptr);
}

TEST_F(VoiceSelectionTest, AFailingServiceLeavesTheGameSilentWithOneBeep) {
  FVoice.FailVoices = true;
  const auto dm = Create("-1", &FVoice);
  EXPECT_EQ(dm->VoiceIndex, -2);
  EXPECT_TRUE(dm->ListVoices().empty());
  // The first two attempts come from creating the module with "-1" and share one beep. The last is
  // ListVoices, which fails without beeping and returns an empty list.
  EXPECT_EQ(FVoice.Calls,
            (std::vector<std::string>{"Voices", "Voices", "Beep 1000 100", "Voices"}));
}

// Voice 1 exists and the list can be read, so only SetVoice fails. No other voice is tried after
// it.
TEST_F(VoiceSelectionTest, AVoiceThatCannotBeSetBeepsAndStaysOff) {
  FVoice.FailSetVoice = true;
  const auto dm = Create("1", &FVoice);
  EXPECT_EQ(dm->VoiceIndex, -2);
  EXPECT_EQ(FVoice.Calls, (std::vector<std::string>{"Voices", "SetVoice 1", "Beep 1000 100"}));
}

TEST_F(VoiceSelectionTest, NoServiceAtAllIsSilent) {
  for (const std::string setting : {"-1", "0", "2"}) {
    const auto dm = Create(setting, nullptr);
    EXPECT_EQ(dm->VoiceIndex, -2) << setting;
    EXPECT_TRUE(dm->ListVoices().empty());
    // Nothing is checked after this call: it only has to return without a service to speak to.
    dm->Speak("Go", true);
  }
}

TEST_F(VoiceSelectionTest, SpeechOffNeverTouchesTheService) {
  // Place 3 is past the last voice, so speech is off although the service works. Clearing the log
  // drops the list request made during creation.
  const auto dm = Create("3", &FVoice);
  FVoice.Calls.clear();
  dm->Speak("3", true);
  dm->Speak("Go", false);
  EXPECT_TRUE(FVoice.Calls.empty());
}

// The module passes each text on at once with its interrupt flag, and the cutting off is left to
// the service.
TEST_F(VoiceSelectionTest, ACountDownCutsOffTheNumberBefore) {
  const auto dm = Create("2", &FVoice);
  FVoice.Calls.clear();
  dm->Speak("Race finished", false);
  dm->Speak("3", true);
  dm->Speak("2", true);
  EXPECT_EQ(FVoice.Calls, (std::vector<std::string>{"Speak Race finished", "Speak 3 interrupt",
                                                    "Speak 2 interrupt"}));
}

// The order matters because the setting is a place in this list: "2" means German only while
// German stays third.
TEST_F(VoiceSelectionTest, ListVoicesGivesTheServicesOrder) {
  const auto dm = Create("0", &FVoice);
  EXPECT_EQ(dm->ListVoices(), (std::vector<std::string>{"English", "Finnish", "German"}));
}

}  // namespace
}  // namespace velmora
