#pragma once
#include <memory>
#include <string>

#include "platform/event_pump.h"
#include "platform/test_hooks.h"

namespace velmora {

class TSdlWindow;
class TSceneRenderer;
class TfrmMain;
class Tdm;

// The program: the window, the main window's logic, the network module and the loop that
// drives them. Use it in this order: set Title, CreateMainWindow, CreateNetworkModule, Run.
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

  // Opens the window with its GL context and the renderer, then creates the main window's
  // logic and raises its FormCreate. Throws when there is no window to show.
  void CreateMainWindow();
  void CreateNetworkModule();
  // Raises FormShow, runs the loop until the window closes, raises FormDestroy. Returns the
  // process's exit code.
  int Run();

 private:
  void RunLoop();
  void DrawFrame();

  TTestHooks FHooks;
  TEventPump FEvents;
  // Declared so that the logic goes first and the GL objects go before their context.
  std::unique_ptr<TSdlWindow> FWindow;
  std::unique_ptr<TSceneRenderer> FRenderer;
  std::unique_ptr<TfrmMain> frmMain;
  std::unique_ptr<Tdm> dm;
};

}  // namespace velmora
