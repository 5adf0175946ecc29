#include "app/application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>
#include <stdexcept>

#include "audio/openal_sound_manager.h"
#include "audio/sound_sample_loader.h"
#include "common/clock.h"
#include "common/error_handler.h"
#include "common/video_settings.h"
#include "game/option_settings.h"
#include "input/key_codes.h"
#include "game/control_options.h"
#include "game/main_window.h"
#include "game/race_keeping.h"
#include "game/race_display.h"
#include "world/car.h"
#include "net/network_module.h"
#include "net/speech_engine.h"
#include "platform/busy_cursor.h"
#include "platform/font_lookup.h"
#include "platform/error_reporting.h"
#include "platform/frame_stats.h"
#include "platform/idle_wait.h"
#include "platform/input_reader.h"
#include "platform/input_script.h"
#include "platform/keyboard_events.h"
#include "platform/message_box.h"
#include "platform/scaled_clock.h"
#include "platform/screenshot.h"
#include "platform/script_pad.h"
#include "platform/sdl_subsystems.h"
#include "platform/sdl_window.h"
#include "render/render_frame.h"
#include "render/scene_renderer.h"

namespace velmora {

namespace {

constexpr double kAutoFrameBudget = 1.0 / 60.0;  // s: Auto's budget when nothing waits for the display

// The main window's mouse buttons: 1 left, 2 right; 0 for the others, which it ignores.
int MouseButtonOf(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return 1;
  if (button == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

bool IsKnownKeyName(const std::string& name) { return TInputReader::IsKnownKeyName(name); }

// What a pad button does in a menu, as the key a player would press there.
std::optional<uint16_t> MenuKeyOfPad(const std::string& input) {
  if (input == "dpup" || input == "-lefty") return VK_UP;
  if (input == "dpdown" || input == "+lefty") return VK_DOWN;
  if (input == "dpleft" || input == "-leftx") return VK_LEFT;
  if (input == "dpright" || input == "+leftx") return VK_RIGHT;
  if (input == "a") return VK_RETURN;
  if (input == "b") return VK_ESCAPE;
  return std::nullopt;
}

// The key of a pad-bound action that the window takes as a key press, or as a character.
std::optional<uint16_t> KeyOfAction(TControlAction action) {
  switch (action) {
    case TControlAction::Restart: return VK_F9;
    case TControlAction::Pause: return VK_F5;
    case TControlAction::Menu: return VK_ESCAPE;
    case TControlAction::FullScreen: return VK_F11;
    default: return std::nullopt;
  }
}
// The action the window gives this key by itself.
std::optional<TControlAction> FixedActionOfKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_F9: return TControlAction::Restart;
    case SDLK_F5: return TControlAction::Pause;
    case SDLK_ESCAPE: return TControlAction::Menu;
    case SDLK_F11: return TControlAction::FullScreen;
    case SDLK_c: return TControlAction::Camera;
    case SDLK_m: return TControlAction::Map;
    case SDLK_t: return TControlAction::Chat;
    default: return std::nullopt;
  }
}

char CharacterOfAction(TControlAction action) {
  switch (action) {
    case TControlAction::Camera: return 'c';
    case TControlAction::Map: return 'm';
    case TControlAction::Chat: return 't';
    default: return 0;
  }
}

}  // namespace

TApplication::TApplication() : FHooks(ReadTestHooks()), FClock(&SystemClock()) {
  // Errors before the window exists still need to reach the player.
  InstallErrorReporting(nullptr, "Velmora", FHooks.ErrorsToStderr);
  if (FHooks.FrameStep) {
    FSteppedClock = std::make_unique<TManualClock>(SystemClock().TickCount());
    FClock = FSteppedClock.get();
  } else if (FHooks.TimeScale) {
    FScaledClock = std::make_unique<TScaledClock>(SystemClock(), *FHooks.TimeScale);
    FClock = FScaledClock.get();
  }
}

TApplication::~TApplication() {
  FScript.reset();
  FScriptPad.reset();
  dm.reset();
  FVoice.reset();
  frmMain.reset();
  FSound.reset();
  FRenderer.reset();
  FCursor.reset();
  FInput.reset();
  // The handler points at the window; errors from here on go to the default handler.
  SetErrorHandler({});
  FWindow.reset();
}

void TApplication::CreateMainWindow() {
  FSdl = std::make_unique<TSdlSubsystems>();
  // Decoding the assets needs no window, and bringing up the window and GL mostly waits on
  // the display server: so the one runs while the other does.
  std::unique_ptr<TStartupAssets> assets;
  Guarded([&assets] {
    assets = TfrmMain::StartLoadingAssets([](const std::string& path) {
      TSoundSample sample;
      LoadSoundSample(sample, path);
      return sample;
    });
  });
  const TVideoSettings video = ReadVideoSettings();
  FWindow = std::make_unique<TSdlWindow>(Title, video.Width, video.Height, video.FullScreen);
  ApplyVsync(video.Vsync);
  InstallErrorReporting(FWindow->Handle(), Title, FHooks.ErrorsToStderr);
  FInput = std::make_unique<TInputReader>();
  FCursor = std::make_unique<TBusyCursor>();
  FEvents.OnEvent = [this](const SDL_Event& event) { HandleEvent(event); };
  // Typed characters are what the chat line, the join form and the view keys read.
  SDL_StartTextInput();
  FRenderer = std::make_unique<TSceneRenderer>(FindGameFont());
  // The menu over the sky at once; the course and the cars a frame or two later.
  FRenderer->PassesJoinOneByOne();
  ApplyViewQuality(ReadViewQuality());
  // Without a sound device the manager stays silent; the game runs all the same.
  Guarded([this] { FSound = std::make_unique<TOpenALSoundManager>(); });

  frmMain = std::make_unique<TfrmMain>(*FClock);
  ConnectMainWindow();
  frmMain->StartupAssets = std::move(assets);
  Guarded([this] { frmMain->FormCreate(); });

  if (!FHooks.StatsFile.empty()) FStats = std::make_unique<TFrameStatsWriter>(FHooks.StatsFile);
  if (!FHooks.InputScriptFile.empty()) {
    FScript = std::make_unique<TInputScript>(ReadInputScript(FHooks.InputScriptFile, IsKnownKeyName));
  }
}

// What the main window needs of the platform, handed over before FormCreate.
void TApplication::ConnectMainWindow() {
  if (FSound) {
    frmMain->SoundManager = FSound.get();
    frmMain->GLCarGameWorld1.SoundManager = FSound.get();
    // Everything is heard from where the view is.
    FSound->SetListener(frmMain->GLCamera1);
    frmMain->LoadSound = [](TSoundLibrary& library, const std::string& fileName) {
      LoadSoundSample(library, fileName);
    };
  }
  frmMain->SetFullScreen = [this](bool fullScreen) {
    FWindow->SetFullScreen(fullScreen);
    if (FHooks.LogMessages) {
      std::printf("full screen: %s\n", fullScreen ? "on" : "off");
      std::fflush(stdout);
    }
  };
  frmMain->SetVsync = [this](bool vsync) { ApplyVsync(vsync); };
  frmMain->ViewQualityRows.OnChange = [this](const TViewQuality& quality) { ApplyViewQuality(quality); };
  if (FSound) {
    frmMain->SetSoundVolume = [this](int percent) { FSound->SetMasterVolume(static_cast<float>(percent) / 100.0f); };
    frmMain->SetSoundVolume(ReadSoundVolume());
  }
  frmMain->HasFocus = [this] { return HasFocus(); };
  frmMain->Controls.IsKnownKey = TInputReader::IsKnownKeyName;
  frmMain->Controls.IsKnownPadInput = TInputReader::IsKnownPadInputName;
  frmMain->PollDriving = [this] {
    static const std::vector<std::string> kNoKeys;
    const TPlayerControls& controls = frmMain->Controls;
    return FInput->Read(HasFocus(), controls.Bindings(), controls.Response(), FScript ? FScript->HeldKeys() : kNoKeys);
  };
  frmMain->IsTabDown = [this] {
    if (!HasFocus()) return false;
    static const std::vector<std::string> kNoKeys;
    return FInput->IsDown(TControlAction::Standings, frmMain->Controls.Bindings(),
                          FScript ? FScript->HeldKeys() : kNoKeys) ||
           (FScript && FScript->TabHeld());
  };
  frmMain->Rumble = [this](const TRumble& rumble) {
    if (frmMain->Controls.Response().Rumble) FInput->Rumble(rumble.Strength, rumble.DurationMs);
  };
  frmMain->Close = [this] { FCloseRequested = true; };
  if (FHooks.LogMessages || !FHooks.ExitAfterMessage.empty()) {
    frmMain->OnMessageShown = [this](const std::string& text) {
      if (!FExitAt && !FHooks.ExitAfterMessage.empty() && text == FHooks.ExitAfterMessage) {
        FExitAt = FClock->Seconds() + 1.0;
      }
      if (!FHooks.LogMessages) return;
      std::printf("message: %s\n", text.c_str());
      std::fflush(stdout);
    };
  }
  if (FHooks.LogMessages) {
    frmMain->OnDisplayLineShown = [](const std::string& text) {
      std::printf("display: %s\n", text.c_str());
      std::fflush(stdout);
    };
  }
  FUiScaleChoice = ReadUiScaleChoice();
  frmMain->UiScaleRow.OnChange = [this](const TUiScaleChoice choice) {
    FUiScaleChoice = choice;
    FollowViewSize();
  };
  int width = 0, height = 0;
  FWindow->DrawableSize(width, height);
  const float uiScale = UiScale();
  frmMain->ViewResized(LayoutSide(width, uiScale), LayoutSide(height, uiScale));
}

void TApplication::CreateNetworkModule() {
  // Speech comes out of the sound manager's voice channel; without it the game is silent.
  if (FSound) Guarded([this] { FVoice = std::make_unique<TEspeakVoiceService>(&FSound->SpeechOutput()); });
  Guarded([this] {
    // The network talks with other players in real time, whatever the game's clock does.
    dm = std::make_unique<Tdm>(SystemClock(), FVoice.get());
    dm->ShowMessageBox = [this](const std::string& text) {
      if (FHooks.ErrorsToStderr) {
        std::fprintf(stderr, "%s message: %s\n", Title.c_str(), text.c_str());
        std::fflush(stderr);
      } else {
        ShowInformationMessageBox(FWindow ? FWindow->Handle() : nullptr, Title, text);
      }
    };
    dm->SetBusyCursor = [this](bool busy) {
      if (FCursor) FCursor->SetBusy(busy);
    };
    if (frmMain) frmMain->dm = dm.get();
  });
}

int TApplication::Run() {
  if (!frmMain) throw std::logic_error("TApplication::Run before CreateMainWindow");
  frmMain->ReplayToOpen = ReplayFile;
  frmMain->StartCourse = StartCourse;
  Guarded([this] { frmMain->FormShow(); });
  RunLoop();
  if (!FHooks.ScreenshotFile.empty()) {
    // The last frame shown was already swapped away; draw it again to read it back.
    Guarded([this] {
      DrawFrame();
      SaveFrame(FHooks.ScreenshotFile);
    });
  }
  if (FWindow->WindowedSizeChanged()) WriteWindowSize(FWindow->WindowedWidth(), FWindow->WindowedHeight());
  Guarded([this] { frmMain->FormDestroy(); });
  return 0;
}

void TApplication::RunLoop() {
  const IClock& clock = *FClock;
  const double start = clock.Seconds();  // s
  double last = start;                   // s
  while (FEvents.Pump()) {
    // A captured key's character comes with it in the same batch of events, or not at all.
    FSwallowText = false;
    const double passStart = SystemClock().Seconds();  // s
    if (FSteppedClock) FSteppedClock->AdvanceSeconds(*FHooks.FrameStep);
    const double now = clock.Seconds();
    if (FScript) {
      FScript->RunDue(now - start, [this](const TScriptEvent& event) { InjectScriptEvent(event); });
    }
    if (FCloseRequested) {
      // A slow frame can bring a screenshot and the Quit after it due at once: the picture
      // is still owed.
      if (!FPendingScreenshots.empty()) {
        Guarded([this] { DrawFrame(); });
        for (const std::string& fileName : FPendingScreenshots) Guarded([&] { SaveFrame(fileName); });
        FPendingScreenshots.clear();
      }
      break;
    }
    const double deltaTime = now - last;  // s
    last = now;
    // The frame is drawn at the size the window has now, whether or not an event said so.
    FollowViewSize();
    Guarded([this, deltaTime] { frmMain->GLCadencer1Progress(deltaTime); });
    if (FStats) WriteCarStats(now - start);
    // Network events are raised here, between frames, on this thread.
    if (dm) Guarded([this] { dm->Service(); });
    if (FSound) Guarded([this] { FSound->Update(); });
    // A frame that would look exactly like the one on screen is not drawn: a still menu
    // costs next to nothing.
    TRedrawFacts redraw;
    redraw.Hidden = FWindow->Hidden() && FPendingScreenshots.empty();
    // A hidden window's frame is not even prepared: showing it again forces a fresh one.
    if (!redraw.Hidden) {
      Guarded([this, &redraw] {
        const TFrameChange change = PrepareFrame();
        redraw.ViewChanged = change.View;
        redraw.OverlayChanged = change.Overlay;
      });
    }
    redraw.Forced = FContentLost || !FPendingScreenshots.empty() || FHooks.DrawEveryFrame;
    redraw.TimeDriven = TimeDriven();
    redraw.SinceLastDrawn = SystemClock().Seconds() - FLastDrawn;
    if (ShouldDraw(redraw)) {
      FLastDrawn = SystemClock().Seconds();
      // The first frames, while the passes join, compile programs, and a frame saved as a
      // picture waits for the file: no resolution makes those faster, so Auto does not
      // judge by them.
      const bool judged = FRenderer->EveryPassShown() && FPendingScreenshots.empty();
      Guarded([this] { DrawPreparedFrame(); });
      for (const std::string& fileName : FPendingScreenshots) Guarded([&] { SaveFrame(fileName); });
      FPendingScreenshots.clear();
      FWindow->SwapBuffers();
      FContentLost = false;
      const double shown = SystemClock().Seconds();  // s
      if (FStats) FStats->FrameShown(FLastStats, shown);
      // The frame's own work, without the waits between frames: what a lower resolution
      // could save.
      if (judged) {
        FViewResolution.FrameShown(shown - passStart, FPacer.Period() > 0.0 ? FPacer.Period() : kAutoFrameBudget);
        FRenderer->SetViewScale(FViewResolution.ViewScale());
      }
      // Real time, whatever the game's clock does: the cap is about the display.
      if (const double wait = FPacer.Delay(SystemClock().Seconds()); wait > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      }
    } else {
      std::optional<double> untilBackdrop;
      // Hidden, no backdrop frame ever comes due: waiting for one would spin the loop.
      if (redraw.ViewChanged && !redraw.Hidden) untilBackdrop = kBackdropFramePeriod - redraw.SinceLastDrawn;
      WaitForEvent(now - start, untilBackdrop);
    }
    // Each timer handler guards itself (see TfrmMain and Tdm).
    frmMain->Timers.PollAll();
    if (dm) dm->Timers.PollAll();
    if (FCloseRequested) break;
    // A script's steps that are due are all played before the run ends, however slow the
    // frames were that held them back.
    const bool scriptDue = FScript && FScript->HasDue(now - start);
    if (FHooks.ExitAfterSeconds && now - start >= *FHooks.ExitAfterSeconds && !scriptDue) break;
    if (FExitAt && now >= *FExitAt && !scriptDue) break;
  }
}

void TApplication::WriteCarStats(double gameSeconds) {
  const TGameCar* const car = frmMain->GLCarGameWorld1.CarByID(frmMain->LocalCarID);
  if (!car) return;
  const glm::vec3 direction = car->Root().Direction();
  // Positive turns are clockwise seen from above (Y up): from +Z towards +X.
  const double heading = std::atan2(direction.x, direction.z) * 180.0 / M_PI;
  FStats->CarDriven(ShownSpeed(car->FSpeed), heading, gameSeconds);
}

void TApplication::TypeText(const std::string_view utf8) {
  for (const char character : Windows1252OfUtf8(utf8)) {
    char key = character;
    Guarded([this, &key] { frmMain->FormKeyPress(key); });
  }
}

void TApplication::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      frmMain->Controls.NoteDeviceUsed(TControlDevice::Keyboard);
      // The Controls form waiting for a key takes it, and the character it types goes nowhere;
      // Escape stays the way out.
      if (event.key.keysym.sym != SDLK_ESCAPE && frmMain->FControlOptions &&
          frmMain->FControlOptions->Capture(TControlDevice::Keyboard, SDL_GetKeyName(event.key.keysym.sym))) {
        FSwallowText = true;
        break;
      }
      if (const TPlayKey play = PlayKeyDown(event.key.keysym.sym); play != TPlayKey::Pass) {
        FSwallowText = true;
        if (play == TPlayKey::Used) break;
      }
      if (const std::optional<uint16_t> virtualKey = VirtualKeyOf(event.key.keysym.sym)) {
        uint16_t key = *virtualKey;
        Guarded([this, &key] { frmMain->FormKeyDown(key); });
      }
      break;
    case SDL_TEXTINPUT:
      if (std::exchange(FSwallowText, false)) break;
      TypeText(event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (const int button = MouseButtonOf(event.button.button)) {
        int x = 0, y = 0;
        ToViewPixels(event.button.x, event.button.y, x, y);
        Guarded([this, button, x, y] { frmMain->GLSceneViewer1MouseDown(button, x, y); });
      }
      break;
    case SDL_MOUSEMOTION: {
      // A window that changes its size or goes full screen under a still pointer is told where
      // the pointer now is. That is no move: it must not take the focus the keyboard gave a
      // button away, or the next arrow key would move the focus instead of acting.
      if (event.motion.xrel == 0 && event.motion.yrel == 0) break;
      int x = 0, y = 0;
      ToViewPixels(event.motion.x, event.motion.y, x, y);
      Guarded([this, x, y] { frmMain->GLSceneViewer1MouseMove(x, y); });
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        FWindow->SizeChanged();
        if (FHooks.LogMessages) {
          std::printf("window: %d x %d, kept %d x %d\n", event.window.data1, event.window.data2,
                      FWindow->WindowedWidth(), FWindow->WindowedHeight());
          std::fflush(stdout);
        }
        FollowViewSize();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !SDL_IsTextInputActive()) {
        SDL_StartTextInput();
      }
      // What the window showed may be gone, or never shown: the next pass draws whatever.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        FContentLost = true;
      }
      break;
    default:
      HandleInputNotice(FInput->HandleEvent(event));
      break;
  }
}

void TApplication::HandleInputNotice(const TInputNotice& notice) {
  switch (notice.Kind) {
    case TInputNotice::TKind::None:
      break;
    case TInputNotice::TKind::Connected:
      Guarded([this, &notice] { frmMain->AddMessage("Controller connected: " + notice.Text); });
      break;
    case TInputNotice::TKind::Disconnected:
      Guarded([this, &notice] { frmMain->AddMessage("Controller disconnected: " + notice.Text); });
      break;
    case TInputNotice::TKind::PadPressed:
    case TInputNotice::TKind::PadPushed: {
      // As keys reach only the focused window, a pad works the game only while it has the focus.
      if (!HasFocus()) break;
      frmMain->Controls.NoteDeviceUsed(TControlDevice::Pad);
      // The Controls form waiting for an input takes whatever the pad does first.
      if (frmMain->FControlOptions && frmMain->FControlOptions->Capture(TControlDevice::Pad, notice.Text)) break;
      // The pad walks the menus with fixed buttons, as the arrows and Enter do; in a race the
      // same buttons drive, so they only step through a form that is open.
      const bool formOpen = frmMain->FActiveForm != TfrmMain::kActiveNone;
      if (const std::optional<uint16_t> menuKey = MenuKeyOfPad(notice.Text); menuKey && formOpen) {
        uint16_t key = *menuKey;
        Guarded([this, &key] { frmMain->FormKeyDown(key); });
        break;
      }
      if (const std::optional<TControlAction> action =
              frmMain->Controls.Bindings().ActionOf(TControlDevice::Pad, notice.Text)) {
        RunAction(*action);
      }
      break;
    }
  }
}

void TApplication::RunAction(TControlAction action) {
  if (const std::optional<uint16_t> actionKey = KeyOfAction(action)) {
    uint16_t key = *actionKey;
    Guarded([this, &key] { frmMain->FormKeyDown(key); });
  } else if (char character = CharacterOfAction(action)) {
    Guarded([this, &character] { frmMain->FormKeyPress(character); });
  }
}

TApplication::TPlayKey TApplication::PlayKeyDown(SDL_Keycode key) {
  // The menus, the chat line and replays keep their own keys; the bindings are for play, which
  // goes on while the car selection is open.
  const int32_t form = frmMain->FActiveForm;
  if (frmMain->GameMode() == kGameModeNone || (form != TfrmMain::kActiveNone && form != TfrmMain::kActiveSelectCar) ||
      frmMain->FChatInput || (frmMain->FRaceKeeping && frmMain->FRaceKeeping->Viewing())) {
    return TPlayKey::Pass;
  }
  const TControlBindings& bindings = frmMain->Controls.Bindings();
  if (const std::optional<TControlAction> bound = bindings.ActionOf(TControlDevice::Keyboard, SDL_GetKeyName(key))) {
    if (KeyOfAction(*bound) || CharacterOfAction(*bound)) {
      RunAction(*bound);
      return TPlayKey::Used;
    }
    // Driving and the standings are polled. The key still moves through the car selection
    // (arrows, Tab, Enter), but types no view key: W bound to the throttle leaves the
    // ground solid, keypad 8 the terrain's detail.
    return TPlayKey::TextDropped;
  }
  // A key whose action the player moved elsewhere (or unbound) does nothing in play.
  return FixedActionOfKey(key) ? TPlayKey::Used : TPlayKey::Pass;
}

void TApplication::InjectScriptEvent(const TScriptEvent& script) {
  const Uint32 windowId = SDL_GetWindowID(FWindow->Handle());
  SDL_Event event{};
  switch (script.Action) {
    case TScriptEvent::TAction::Move:
    case TScriptEvent::TAction::Click:
      event.type = SDL_MOUSEMOTION;
      event.motion.windowID = windowId;
      event.motion.x = script.X;
      event.motion.y = script.Y;
      event.motion.xrel = script.X - FScriptPointerX;
      event.motion.yrel = script.Y - FScriptPointerY;
      FScriptPointerX = script.X;
      FScriptPointerY = script.Y;
      HandleEvent(event);
      if (script.Action == TScriptEvent::TAction::Move) break;
      for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        event = SDL_Event{};
        event.type = type;
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = script.X;
        event.button.y = script.Y;
        HandleEvent(event);
      }
      break;
    case TScriptEvent::TAction::Key: {
      const SDL_Keycode key = SDL_GetKeyFromName(script.Argument.c_str());
      for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        event = SDL_Event{};
        event.type = type;
        event.key.windowID = windowId;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        HandleEvent(event);
      }
      break;
    }
    case TScriptEvent::TAction::Text:
      TypeText(script.Argument);
      break;
    case TScriptEvent::TAction::Hold:
    case TScriptEvent::TAction::Press:
      // Read by PollDriving and IsTabDown for as long as it lasts.
      break;
    case TScriptEvent::TAction::Pad: {
      if (!FScriptPad) FScriptPad = std::make_unique<TScriptPad>();
      std::string error;
      if (!FScriptPad->Run(script.Argument, error)) ReportError("Input script: " + error);
      // The pad's events reach the game through SDL's queue, as a real pad's do.
      SDL_JoystickUpdate();
      break;
    }
    case TScriptEvent::TAction::Screenshot:
      FPendingScreenshots.push_back(script.Argument);
      break;
    case TScriptEvent::TAction::Resize:
      // As a player dragging the window's edge would; the window system reports the result.
      SDL_SetWindowSize(FWindow->Handle(), script.X, script.Y);
      break;
  }
}

void TApplication::ApplyVsync(bool vsync) {
  // Where the driver cannot wait for the refresh, the loop waits instead; where it can, the
  // swap already takes a refresh and the cap costs nothing.
  const bool driverWaits = FWindow->SetVsync(vsync);
  FPacer.SetPeriod(vsync ? 1.0 / FWindow->RefreshRate() : 0.0);
  if (FHooks.LogMessages) {
    std::printf("vsync: %s%s\n", vsync ? "on" : "off", vsync && !driverWaits ? " (frame cap)" : "");
    std::fflush(stdout);
  }
}

void TApplication::ApplyViewQuality(const TViewQuality& quality) {
  FViewResolution.Choose(quality.Resolution);
  FRenderer->SetViewScale(FViewResolution.ViewScale());
  FRenderer->SetDetail(quality.Detail);
  if (FHooks.LogMessages) {
    std::printf("resolution: %s, detail: %s\n", ResolutionSettingText(quality.Resolution).c_str(),
                DetailSettingText(quality.Detail).c_str());
    std::fflush(stdout);
  }
}

void TApplication::FollowViewSize() {
  int drawableWidth = 0, drawableHeight = 0;
  FWindow->DrawableSize(drawableWidth, drawableHeight);
  // The forms are laid out in the view's layout pixels, which a new text size changes too.
  const float uiScale = UiScale();
  const int width = LayoutSide(drawableWidth, uiScale);
  const int height = LayoutSide(drawableHeight, uiScale);
  if (width == frmMain->ViewWidth && height == frmMain->ViewHeight) return;
  FWindow->FollowDrawableSize();
  Guarded([this, width, height] {
    frmMain->ViewResized(width, height);
    // Laid out for the new size now, not at the next second's pass.
    frmMain->LayoutForms();
  });
}

bool TApplication::HasFocus() const { return FScript || FWindow->HasInputFocus(); }

void TApplication::ToViewPixels(int x, int y, int& viewX, int& viewY) const {
  int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
  FWindow->WindowSize(windowWidth, windowHeight);
  FWindow->DrawableSize(drawableWidth, drawableHeight);
  viewX = windowWidth > 0 ? x * drawableWidth / windowWidth : x;
  viewY = windowHeight > 0 ? y * drawableHeight / windowHeight : y;
  const float uiScale = UiScale();
  viewX = static_cast<int>(std::floor(static_cast<float>(viewX) / uiScale));
  viewY = static_cast<int>(std::floor(static_cast<float>(viewY) / uiScale));
}

float TApplication::UiScale() const {
  int width = 0, height = 0;
  FWindow->DrawableSize(width, height);
  return UiScaleFor(FUiScaleChoice, width, height);
}

void TApplication::DrawFrame() {
  PrepareFrame();
  DrawPreparedFrame();
}

void TApplication::DrawPreparedFrame() {
  FLastStats = FRenderer->DrawPrepared();
  frmMain->FrameRendered(FLastStats.TerrainTriangles);
}

// Everything the renderer takes from the main window is read here.
TFrameChange TApplication::PrepareFrame() {
  TRenderFrame frame;
  frame.Root = &frmMain->GLScene1.Objects();
  frame.Camera = frmMain->GLCamera1;
  frame.Buffer = &frmMain->Buffer;
  frame.Terrain = &frmMain->TerrainRenderer1;
  frame.Materials = &frmMain->GLMaterialLibrary1;
  frame.CourseMap = &frmMain->CourseMap;
  FWindow->DrawableSize(frame.ViewWidth, frame.ViewHeight);
  frame.UiScale = UiScale();
  frame.Seconds = FClock->Seconds();
  return FRenderer->Prepare(frame);
}

// A game in progress moves by its own clock and hears from the network between events.
bool TApplication::TimeDriven() const { return frmMain->GameMode() != kGameModeNone || FRenderer->Animated(); }

void TApplication::WaitForEvent(double runSeconds, std::optional<double> untilBackdrop) {
  TIdleFacts facts;
  // An input script's steps are due at their times, which no timer knows.
  facts.TimeDriven = TimeDriven() || FScript;
  facts.SecondsUntilBackdrop = untilBackdrop;
  facts.MsUntilTimer = frmMain->Timers.MsUntilNextDue();
  if (dm) {
    const std::optional<uint32_t> network = dm->Timers.MsUntilNextDue();
    if (network && (!facts.MsUntilTimer || *network < *facts.MsUntilTimer)) facts.MsUntilTimer = network;
  }
  facts.ClockRate = FHooks.TimeScale ? *FHooks.TimeScale : 1.0;
  if (FHooks.ExitAfterSeconds) facts.SecondsUntilExit = (*FHooks.ExitAfterSeconds - runSeconds) / facts.ClockRate;
  facts.FramePeriod = FPacer.Period();
  const double wait = IdleWaitSeconds(facts);  // s
  // The event stays in the queue for the next pass's pump.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
}

void TApplication::SaveFrame(const std::string& fileName) const {
  int width = 0, height = 0;
  FWindow->DrawableSize(width, height);
  SaveScreenshot(fileName, width, height);
}

}  // namespace velmora
