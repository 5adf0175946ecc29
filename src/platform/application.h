#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame_pacer.h"
#include "platform/event_pump.h"
#include "render/render_frame.h"
#include "platform/test_hooks.h"

namespace velmora {

class IClock;
class TBusyCursor;
class TEspeakVoiceService;
class TInputReader;
class TInputScript;
class TOpenALSoundManager;
class TScaledClock;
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
// reaches the one error handler (a message box, see error_reporting.h) and the game goes on.
class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The window's caption and the title of error boxes.
  std::string Title;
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
  bool HasFocus() const;
  // Mouse positions come in window coordinates; the game works in pixels of the view.
  void ToViewPixels(int x, int y, int& viewX, int& viewY) const;
  void ApplyVsync(bool vsync);
  void DrawFrame();
  void SaveFrame(const std::string& fileName) const;

  TTestHooks FHooks;
  TEventPump FEvents;
  std::unique_ptr<TScaledClock> FScaledClock;
  const IClock* FClock;  // the game's: the system clock, or it sped up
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
  std::unique_ptr<TFrameStatsWriter> FStats;
  TRenderStats FLastStats;
  std::vector<std::string> FPendingScreenshots;  // of the script, saved after the next draw
  bool FCloseRequested = false;
  TFramePacer FPacer;  // the frame cap; no period while vsync is off
  int FWindowWidth = 0;   // of the window when last neither full screen nor maximised
  int FWindowHeight = 0;
  int FScriptPointerX = -1;  // window pixels: where the input script last put the pointer
  int FScriptPointerY = -1;
};

}  // namespace velmora
