#pragma once
// A whole game window on one course, headless: its own program folder (see game_folder.h),
// the window created and shown with its data module, a clock that moves only when told to,
// a voice that says nothing, and every error the game reports collected instead of shown.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "game/main_window.h"
#include "net/network_module.h"
#include "common/voice_service.h"
#include "support/game_folder.h"

namespace velmora::testing {

class TSilentVoice : public IVoiceService {
 public:
  std::vector<std::string> Voices() override { return {}; }
  void SetVoice(int) override {}
  void Speak(const std::string&, bool) override {}
  void Beep(int, int) override {}
};

class TGameWindowTest : public ::testing::Test {
 protected:
  // The course is the text of map1.dat; computer drivers are lined up by F9 in a local game;
  // an empty player name leaves the data module's own.
  explicit TGameWindowTest(const std::string& course, int computerDrivers = 0, const std::string& playerName = "")
      : FFolder(course) {
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
    // Read as the window is made, so written before.
    if (computerDrivers != 0) WriteSetting("ai", "drivers", std::to_string(computerDrivers));
    frm = std::make_unique<TfrmMain>(clock);
    Guarded([this] { frm->FormCreate(); });
    dm = std::make_unique<Tdm>(clock, &Voice);
    if (!playerName.empty()) dm->PlayerName = playerName;
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
  }
  ~TGameWindowTest() override {
    dm.reset();
    frm->dm = nullptr;
    frm.reset();
    SetErrorHandler({});
  }

  // Frames of 1/30 s for that long (to the nearest frame), with the timers polled as the
  // platform does.
  void RunFrames(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 30));
    for (int i = 0; i < frames; ++i) {
      clock.AdvanceSeconds(1.0 / 30);
      frm->Timers.PollAll();
      Guarded([this] { frm->GLCadencer1Progress(1.0 / 30); });
    }
  }
  TGLCarGameWorld& World() const { return frm->GLCarGameWorld1; }

  TGameFolder FFolder;
  TManualClock clock{5000};
  TSilentVoice Voice;
  std::vector<std::string> Errors;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
};

}  // namespace velmora::testing
