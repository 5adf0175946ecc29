#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui_scale.h"
#include "common/clock.h"
#include "common/frame_pacer.h"
#include "platform/event_pump.h"
#include "input/control_bindings.h"
#include "render/render_frame.h"
#include "render/scene_renderer.h"
#include "render/view_resolution.h"
#include "platform/test_hooks.h"

namespace velmora {

class IClock;
class TBusyCursor;
class TEspeakVoiceService;
class TInputReader;
class TInputScript;
class TOpenALSoundManager;
class TScaledClock;
class TScriptPad;
struct TInputNotice;
class TSdlSubsystems;
class TSdlWindow;
class TSceneRenderer;
class TfrmMain;
class TFrameStatsWriter;
class Tdm;
struct TScriptEvent;

// The program: the window, the main window's logic, the sound, the network module and the
// loop that drives them. Use it in this order: set Title, CreateMainWindow,
// CreateNetworkModule, Run.
//
// Every call into the game (events, frames, timers) is wrapped in Guarded(), so an error
// reaches the one error handler (a message box, see platform/error_reporting.h) and the game
// goes on.
class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The window's caption and the title of error boxes.
  std::string Title;
  // A replay to open in place of the menu once the game has started (velmora --replay FILE).
  std::string ReplayFile;
  // A course file given on the command line: the game starts a local game on it.
  std::string StartCourse;

  // Opens the window with its GL context, the renderer, the input and the sound, then
  // creates the main window's logic and raises its FormCreate. Throws when there is no
  // window to show.
  void CreateMainWindow();
  // The network module with its voice; the main window reaches it from then on.
  void CreateNetworkModule();
  // Raises FormShow, runs the loop until the window closes, raises FormDestroy. Returns the
  // process's exit code.
  int Run();

 private:
  void ConnectMainWindow();
  void RunLoop();
  void HandleEvent(const SDL_Event& event);
  // Typed text, character by character, as the window gets it from typing.
  void TypeText(std::string_view utf8);
  void InjectScriptEvent(const TScriptEvent& event);
  // Hot-plug lines, the device used last, and pad presses as the menu keys or bound actions.
  void HandleInputNotice(const TInputNotice& notice);
  // A bound action run as the window's own key for it.
  void RunAction(TControlAction action);
  // A key in play, by the player's bindings: left to the window as ever, its character
  // dropped, or used up (nothing else sees it).
  enum class TPlayKey { Pass, TextDropped, Used };
  TPlayKey PlayKeyDown(SDL_Keycode key);
  // The local car's speed and heading for the statistics file.
  void WriteCarStats(double gameSeconds);
  bool HasFocus() const;
  // Tells the main window the drawable size when it differs from what it was last told.
  void FollowViewSize();
  // Mouse positions come in window coordinates; the game works in layout pixels of the view.
  void ToViewPixels(int x, int y, int& viewX, int& viewY) const;
  void ApplyVsync(bool vsync);
  // The Resolution and Detail choices, at start and from the Options rows.
  void ApplyViewQuality(const TViewQuality& quality);
  void DrawFrame();
  // DrawFrame in two steps: Prepare says what of the frame differs from the one on screen.
  TFrameChange PrepareFrame();
  void DrawPreparedFrame();
  // The picture may change with no event or timer (see TRedrawFacts).
  bool TimeDriven() const;
  // After a pass that drew nothing: sleeps until an event comes, a timer is due, a held-back
  // backdrop frame is due (untilBackdrop, real s), or the scene may have moved by itself
  // (runSeconds: the game clock's s since the loop started).
  void WaitForEvent(double runSeconds, std::optional<double> untilBackdrop);
  void SaveFrame(const std::string& fileName) const;

  TTestHooks FHooks;
  TEventPump FEvents;
  std::unique_ptr<TScaledClock> FScaledClock;
  std::unique_ptr<TManualClock> FSteppedClock;  // moved a fixed step by each pass of the loop
  const IClock* FClock;  // the game's: the system clock, it sped up, or the stepped one
  // Started before any thread of ours (see sdl_subsystems.h); it goes after the window.
  std::unique_ptr<TSdlSubsystems> FSdl;
  // Declared so that everything goes before the window: the logic and the network first,
  // the voice before the sound that plays it, the GL objects before their context.
  std::unique_ptr<TSdlWindow> FWindow;
  std::unique_ptr<TInputReader> FInput;
  std::unique_ptr<TBusyCursor> FCursor;
  std::unique_ptr<TSceneRenderer> FRenderer;
  std::unique_ptr<TOpenALSoundManager> FSound;
  std::unique_ptr<TfrmMain> frmMain;
  std::unique_ptr<TEspeakVoiceService> FVoice;
  std::unique_ptr<Tdm> dm;
  std::unique_ptr<TInputScript> FScript;
  std::unique_ptr<TScriptPad> FScriptPad;  // the script's virtual pad, made by its first pad line
  std::unique_ptr<TFrameStatsWriter> FStats;
  TRenderStats FLastStats;
  std::vector<std::string> FPendingScreenshots;  // of the script, saved after the next draw
  bool FCloseRequested = false;
  std::optional<double> FExitAt;  // s of the game's clock (VELMORA_EXIT_AFTER_MESSAGE)
  bool FContentLost = true;  // the window's picture must be drawn whatever the scene does
  double FLastDrawn = 0.0;   // s of real time: when the frame on screen was drawn
  TFramePacer FPacer;  // the frame cap; no period while vsync is off
  bool FSwallowText = false;  // a key just bound in the Controls form: its character is dropped
  TViewResolution FViewResolution;  // the scale the 3D view is drawn at
  int FScriptPointerX = -1;  // window pixels: where the input script last put the pointer
  int FScriptPointerY = -1;
  TUiScaleChoice FUiScaleChoice = TUiScaleChoice::Auto;  // the text size row's, read at start
  // Drawable pixels per pixel of the forms' and the HUD's layout at the drawable's size now.
  float UiScale() const;
};

}  // namespace velmora
