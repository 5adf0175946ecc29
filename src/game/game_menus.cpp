// The in-view menus and the game flow they drive.
#include "game/main_window.h"

namespace velmora {

// Gives the window's menu, button, mouse and timer handlers bodies that do nothing, so a call to
// one returns at once and leaves the forms, the race and the timers as they were.
void TfrmMain::CreateForms() {}
void TfrmMain::ShowMainMenuForm(bool) {}
void TfrmMain::ShowAboutForm(bool) {}
void TfrmMain::ShowSelectCarForm(bool) {}
void TfrmMain::ShowJoinNetGameForm(bool) {}
void TfrmMain::ShowMenu(bool) {}
void TfrmMain::UpdateMenuButtons() {}
void TfrmMain::StartCarSelection() {}
void TfrmMain::RestartRace() {}
void TfrmMain::ToggleRace() {}
void TfrmMain::SendAllCarStates() {}
// Called at the end of FormCreate and then again by the frame-rate timer, once a second.
void TfrmMain::LayoutForms() {}
void TfrmMain::GLbtnResumeButtonClick() {}
void TfrmMain::GLbtnStartLocalGameButtonClick() {}
void TfrmMain::GLbtnJoinNetGameButtonClick() {}
void TfrmMain::GLbtnHostNetGameButtonClick() {}
void TfrmMain::GLbtnAboutTarvokkButtonClick() {}
void TfrmMain::GLbtnQuitButtonClick() {}
void TfrmMain::GLbtnOkButtonClick() {}
void TfrmMain::GLbtnSedanButtonClick() {}
void TfrmMain::GLbtnWagonButtonClick() {}
void TfrmMain::GLbtnVanButtonClick() {}
void TfrmMain::GLbtnJoinButtonClick() {}
void TfrmMain::GLbtnBackButtonClick() {}
// Runs inside the constructor's Guarded wrapper, so an error thrown here stays out of the timer
// machinery.
void TfrmMain::tmrSelectCarTimer() {}
void TfrmMain::tmrResetStartCountdownTimer() {}
void TfrmMain::GLSceneViewer1MouseDown(int, int, int) {}
void TfrmMain::GLSceneViewer1MouseMove(int, int) {}

}  // namespace velmora
