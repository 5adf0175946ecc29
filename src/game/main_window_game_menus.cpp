// The in-view menus and the game flow they drive: starting and ending games, the car
// selection at every start, restarting and pausing races, mouse routing and the forms' layout.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "common/settings.h"
#include "game/caption_fit.h"
#include "game/form_controls.h"
#include "game/option_settings.h"
#include "game/main_window.h"
#include "game/race_keeping.h"
#include "net/host_command.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/car.h"

namespace velmora {
namespace {

// The layout pass (pixels): forms hang from this line, menu rows start at kMenuFirstRow and
// are spaced by 1.09 control heights.
constexpr float kFormTop = 100.0f;
constexpr double kMenuFirstRow = 140.0;
constexpr double kMenuRowSpacing = 1.09;  // control heights per row
constexpr float kMenuLabelIndent = 20.0f;

constexpr uint32_t kCountDownTime = 6000;  // ms from a restart to the start
constexpr const char* kJoinHint = "Empty address: search the LAN";
constexpr int kMouseLeftButton = 1;


// Menus stack their controls in rows below the title, each row as wide as its control.
void LayOutAsMenu(TGuiForm& form, float viewWidth) {
  form.Left = viewWidth / 2 - form.Width / 2;
  form.Top = kFormTop;
  for (int i = 0; i < form.Count(); ++i) {
    TSceneNode* child = form.Children(i);
    if (child->Kind() != TNodeKind::GuiButton && child->Kind() != TNodeKind::GuiLabel) continue;
    auto* control = static_cast<TGuiComponent*>(child);
    const double top = i * control->Height * kMenuRowSpacing + kMenuFirstRow;
    control->Top = static_cast<float>(top);
    control->Left = child->Kind() == TNodeKind::GuiButton ? viewWidth / 2 - control->Width / 2
                                                          : form.Left + kMenuLabelIndent;
  }
}

// Dialogs keep their designed arrangement: the controls move with the form.
void LayOutCentred(TGuiForm& form, float viewWidth) {
  const float oldLeft = form.Left;
  const float oldTop = form.Top;
  form.Left = viewWidth / 2 - form.Width / 2;
  form.Top = kFormTop;
  const float dx = form.Left - oldLeft;
  const float dy = form.Top - oldTop;
  for (int i = 0; i < form.Count(); ++i) {
    TSceneNode* child = form.Children(i);
    if (child->Kind() != TNodeKind::GuiButton && child->Kind() != TNodeKind::GuiLabel) continue;
    auto* control = static_cast<TGuiComponent*>(child);
    control->Left += dx;
    control->Top += dy;
  }
}

// Forms are drawn after the world, so they hang from the scene's root near its end: one place
// before the last child.
void MoveToFront(TGuiForm& form, TSceneNode& root) {
  std::unique_ptr<TSceneNode> node = form.Detach();
  if (!node) return;
  root.Adopt(std::move(node));
  root.MoveChildTo(&form, root.Count() - 2);
}

void ChooseBody(TfrmMain& frm, TGuiButton* button, int bodyCode) {
  frm.tmrSelectCar.SetEnabled(false);
  if (TGameCar* car = frm.GLCarGameWorld1.CarByID(frm.LocalCarID)) {
    frm.GLCarGameWorld1.ChangeCarType(car, bodyCode);
  }
  if (frm.dm) frm.dm->SendCarType(frm.LocalCarID, bodyCode);
  // The next game starts in it.
  WriteBodySetting(bodyCode);
  frm.ShowSelectCarForm(false);
  if (button) button->Release();
}

// The index of the menu form that should get the mouse once an overlay above it closes.
int32_t ShownMenuForm(const TfrmMain& frm) {
  if (frm.GLfrmMain && frm.GLfrmMain->Visible) return TfrmMain::kActiveMain;
  if (frm.GLfrmJoinNetGame && frm.GLfrmJoinNetGame->Visible) return TfrmMain::kActiveJoin;
  if (frm.GLfrmAbout && frm.GLfrmAbout->Visible) return TfrmMain::kActiveAbout;
  if (frm.GLfrmOptions && frm.GLfrmOptions->Visible) return TfrmMain::kActiveOptions;
  const TGuiForm* replays = frm.FRaceKeeping ? frm.FRaceKeeping->ReplayListForm() : nullptr;
  if (replays && replays->Visible) return TfrmMain::kActiveReplays;
  if (frm.GLfrmCourse && frm.GLfrmCourse->Visible) return TfrmMain::kActiveCourse;
  if (frm.FControlOptions && frm.FControlOptions->ControlsFormShown()) return TfrmMain::kActiveControls;
  if (frm.FHelp && frm.FHelp->Form()->Visible) return TfrmMain::kActiveHelp;
  return TfrmMain::kActiveNone;
}

// Keeps the busy cursor up for as long as a session is being opened, errors included.
class TBusyScope {
 public:
  explicit TBusyScope(Tdm& dm) : FDm(dm) { FDm.BeginBusy(); }
  ~TBusyScope() { FDm.EndBusy(); }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  Tdm& FDm;
};

// Opens a session; a session layer that refuses with an error leaves the pressed button
// released, so the player can try again once the error has been shown.
bool OpenSession(Tdm& dm, bool host, TGuiButton* button) {
  try {
    return dm.StartSession(host);
  } catch (...) {
    if (button) button->Release();
    throw;
  }
}

}  // namespace

TGuiForm* TfrmMain::ActiveFormNode() const {
  switch (FActiveForm) {
    case kActiveMain: return GLfrmMain;
    case kActiveJoin: return GLfrmJoinNetGame;
    case kActiveSelectCar: return GLfrmSelectCar;
    case kActiveAbout: return GLfrmAbout;
    case kActiveOptions: return GLfrmOptions;
    case kActiveReplays: return FRaceKeeping ? FRaceKeeping->ReplayListForm() : nullptr;
    case kActiveCourse: return GLfrmCourse;
    case kActiveControls: return FControlOptions ? FControlOptions->ControlsForm() : nullptr;
    case kActiveHelp: return FHelp ? FHelp->Form() : nullptr;
    default: return nullptr;
  }
}

void TfrmMain::CreateForms() {
  if (GLfrmMain || !GLDummyCubeGUI || !GLDummyCubeSelectCar || !GLDummyCubeResults) return;

  // The main menu; its buttons are placed by the layout pass.
  GLfrmMain = MakeForm(*GLDummyCubeGUI, "Velmora", 300, 307);
  const auto menuButton = [this](const std::string& caption, std::function<void()> onClick) {
    return MakeButton(*GLfrmMain, caption, kDesignLeft, kDesignTop, 140, 25, std::move(onClick));
  };
  GLbtnResume = menuButton("Resume", [this] { GLbtnResumeButtonClick(); });
  GLbtnStartLocalGame = menuButton("Start Local Game", [this] { GLbtnStartLocalGameButtonClick(); });
  GLbtnJoinNetGame = menuButton("Join Net Game", [this] { GLbtnJoinNetGameButtonClick(); });
  GLbtnHostNetGame = menuButton("Host Net Game", [this] { GLbtnHostNetGameButtonClick(); });
  GLbtnOptions = menuButton("Options", [this] { GLbtnOptionsButtonClick(); });
  GLbtnAboutTarvokk = menuButton("About", [this] { GLbtnAboutTarvokkButtonClick(); });
  GLbtnQuit = menuButton("Quit", [this] { GLbtnQuitButtonClick(); });
  // Last, so the rows above stay where players (and scripts) know them.
  GLbtnChangeCourse = menuButton("Course", [this] { GLbtnChangeCourseButtonClick(); });
  GLbtnWatchReplay = menuButton("Watch Replay", [this] {
    GLbtnWatchReplay->Release();
    if (FRaceKeeping && GameMode() == kGameModeNone) FRaceKeeping->ShowReplayList(true);
  });
  GLbtnHelp = menuButton("Help", [this] { GLbtnHelpButtonClick(); });
  // Leaving the game is the menu's last row, below everything it offers.
  GLfrmMain->MoveChildTo(GLbtnQuit, GLfrmMain->Count() - 1);
  GLfrmMain->Height += 25 * kMenuRowSpacing;
  FHelp = std::make_unique<THelpForm>(*GLDummyCubeGUI, [this] {
    ShowHelpForm(false);
    if (FHelp) FHelp->BackButton()->Release();
  });

  // Where the player types the host to join; an empty address searches the local network.
  GLfrmJoinNetGame = MakeForm(*GLDummyCubeGUI, "Join Net Game", 300, 160);
  MakeLabel(*GLfrmJoinNetGame, "IP adress:", 215, 185, 80);
  GLedtIPAddress = MakeLabel(*GLfrmJoinNetGame, "", 295, 185, 190);
  GLedtIPAddress->Field = true;
  GLedtIPAddress->Caret = true;
  MakeLabel(*GLfrmJoinNetGame, kJoinHint, 215, 220, 270);
  GLbtnJoin = MakeButton(*GLfrmJoinNetGame, "Join", 230, 255, 100, 25, [this] { GLbtnJoinButtonClick(); });
  GLbtnBack = MakeButton(*GLfrmJoinNetGame, "Back", 370, 255, 100, 25, [this] { GLbtnBackButtonClick(); });

  GLfrmAbout = MakeForm(*GLDummyCubeGUI, "About", 250, 150);
  MakeLabel(*GLfrmAbout, "Velmora v.1.0", 215, 165);
  MakeLabel(*GLfrmAbout, "by the Velmora team", 215, 195, 200);
  GLbtnOk = MakeButton(*GLfrmAbout, "Ok", 350, 250, 80, 25, [this] { GLbtnOkButtonClick(); });

  GLfrmSelectCar = MakeForm(*GLDummyCubeSelectCar, "Select Car", 400, 215);
  GLbtnSedan = MakeButton(*GLfrmSelectCar, "Sedan", 230, 270, 100, 25, [this] { GLbtnSedanButtonClick(); });
  MakeLabel(*GLfrmSelectCar, "Standard car", 230, 165);
  GLbtnWagon = MakeButton(*GLfrmSelectCar, "Wagon", 350, 270, 100, 25, [this] { GLbtnWagonButtonClick(); });
  MakeLabel(*GLfrmSelectCar, "SportWagon", 350, 165);
  GLbtnVan = MakeButton(*GLfrmSelectCar, "Van", 470, 270, 100, 25, [this] { GLbtnVanButtonClick(); });
  MakeLabel(*GLfrmSelectCar, "Normal van", 470, 165);
  // How many computer cars a local game lines up; kept in the settings.
  GLlblComputerDrivers = MakeLabel(*GLfrmSelectCar, "Computer drivers: 3", 230, 310, 200);
  GLbtnFewerDrivers = MakeButton(*GLfrmSelectCar, "-", 470, 310, 45, 25, [this] {
    ChangeComputerDriverCount(-1);
    GLbtnFewerDrivers->Release();
  });
  GLbtnMoreDrivers = MakeButton(*GLfrmSelectCar, "+", 525, 310, 45, 25, [this] {
    ChangeComputerDriverCount(1);
    GLbtnMoreDrivers->Release();
  });
  // The selection closes by itself: the player is told when, and with which car.
  GLlblSelectCarCountdown = MakeLabel(*GLfrmSelectCar, "", 230, 345, 340);
  GLfrmSelectCar->Height += 30;

  // Its labels are made when the standings are first shown, one per car.
  GLfrmResults = MakeForm(*GLDummyCubeResults, "Results", 400, 150);

  CreateOptionsForm();
  CreateCourseForm();
}

// --- form visibility ---------------------------------------------------------------------

void TfrmMain::ShowMainMenuForm(bool Value) {
  if (!GLfrmMain) return;
  GLfrmMain->Visible = Value;
  if (Value) FActiveForm = kActiveMain;
  ShowGameForms();
}

void TfrmMain::ShowAboutForm(bool Value) {
  if (!GLfrmAbout) return;
  GLfrmAbout->Visible = Value;
  if (Value) FActiveForm = kActiveAbout;
  ShowGameForms();
}

void TfrmMain::ShowSelectCarForm(bool Value) {
  if (!GLfrmSelectCar) return;
  FSelectCarOpen = Value;
  // Only the machine that lines the computer cars up (a local game, the host) offers their
  // number; on a guest the row would change a setting and nothing on the grid.
  const bool linesUpComputerCars = RunsTheRace();
  for (TSceneNode* control : std::initializer_list<TSceneNode*>{GLlblComputerDrivers, GLbtnFewerDrivers, GLbtnMoreDrivers}) {
    if (control) control->Visible = linesUpComputerCars;
  }
  if (GLDummyCubeSelectCar) GLDummyCubeSelectCar->Visible = Value;
  // A menu opened over the car selection (Escape) keeps the mouse, and hides the selection
  // until it closes.
  const int32_t menu = ShownMenuForm(*this);
  FActiveForm = Value && menu == kActiveNone ? kActiveSelectCar : menu;
  ShowGameForms();
}

bool TfrmMain::MenuShown() const { return ShownMenuForm(*this) != kActiveNone; }

void TfrmMain::ShowGameForms() {
  // Every form sits in the same place: while a menu is up, the game's own forms stay under it
  // unseen instead of printing through it.
  const bool menu = MenuShown();
  if (GLfrmSelectCar) GLfrmSelectCar->Visible = FSelectCarOpen && !menu;
  // The car selection is the player's to answer: the standings (Tab) wait behind it.
  if (GLfrmResults) GLfrmResults->Visible = FResultsOpen && !menu && !FSelectCarOpen;
}

void TfrmMain::CloseGameForms() {
  tmrSelectCar.SetEnabled(false);
  tmrResetStartCountdown.SetEnabled(false);
  FRaceEnd.Clear();
  // The world's count-down is the game's last clock: left running, it would call out the
  // seconds and "GO! GO! GO!" behind the menu for a game that is over. Stopped quietly, the
  // world is as a first game finds it.
  if (GLCarGameWorld1.RaceState() == RS_CountDown) GLCarGameWorld1.ReopenRace();
  ShowSelectCarForm(false);
  ShowResults(false);
  SetChatInput(false);
  if (FRaceKeeping) FRaceKeeping->GameEnded();
}

void TfrmMain::ShowJoinNetGameForm(bool Value) {
  if (!GLfrmJoinNetGame) return;
  GLfrmJoinNetGame->Visible = Value;
  ShowGameForms();
  if (!Value) return;
  FActiveForm = kActiveJoin;
  // The last address joined; "ERROR" means the settings file could not be read.
  EnsureSetting("network", "host", "");
  std::string host = ReadSetting("network", "host");
  if (host == "ERROR") host.clear();
  if (GLedtIPAddress) {
    GLedtIPAddress->Caption = host;
    // Selected, so typing another address replaces it.
    GLedtIPAddress->Selected = !host.empty();
  }
}

void TfrmMain::ShowMenu(bool Value) {
  // The join form belongs to the main menu: whichever way the menu goes, it closes.
  ShowJoinNetGameForm(false);
  ShowOptionsForm(false);
  ShowCourseForm(false);
  if (Value) {
    ShowMainMenuForm(true);
    ShowAboutForm(false);
  } else {
    ShowMainMenuForm(false);
    ShowAboutForm(false);
    // A car selection that the menu was opened over takes the mouse back.
    FActiveForm = FSelectCarOpen ? kActiveSelectCar : kActiveNone;
  }
}

void TfrmMain::UpdateMenuButtons() {
  if (!GLfrmMain) return;
  // In a game, the button that began it is the one that ends it, and the other ways in are
  // hidden; out of one, all three ways in are offered under their own captions.
  struct TWayIn {
    uint8_t Mode;
    TGuiButton* Button;
    const char* StartCaption;
    const char* EndCaption;
  };
  const TWayIn waysIn[] = {{kGameModeLocal, GLbtnStartLocalGame, "Start Local Game", "End Local Game"},
                           {kGameModeJoined, GLbtnJoinNetGame, "Join Net Game", "End Net Game"},
                           {kGameModeHosted, GLbtnHostNetGame, "Host Net Game", "End Net Game"}};
  const uint8_t mode = GameMode();
  const bool inGame = std::any_of(std::begin(waysIn), std::end(waysIn),
                                  [mode](const TWayIn& way) { return way.Mode == mode; });
  for (const TWayIn& way : waysIn) {
    if (!inGame) {
      way.Button->Caption = way.StartCaption;
    } else if (way.Mode == mode) {
      way.Button->Caption = way.EndCaption;
    }
    way.Button->Visible = !inGame || way.Mode == mode;
  }
  GLbtnResume->Visible = inGame;
  GLbtnOptions->Visible = true;
  // A guest races the host's course.
  GLbtnChangeCourse->Visible = mode != kGameModeJoined;
  // Without a course (the default one missing or refused) the row still names what it offers.
  const std::string courseName = FPendingCourse.empty() ? FCourseName : DescribeCourseFile(FPendingCourse).Name;
  GLbtnChangeCourse->Caption = FittedCaption("Course: " + (courseName.empty() ? std::string("none") : courseName),
                                              CharactersThatFit(GLbtnChangeCourse->Width));
  GLbtnChangeCourse->Release();
  for (TGuiButton* button :
       {GLbtnStartLocalGame, GLbtnJoinNetGame, GLbtnHostNetGame, GLbtnResume, GLbtnOptions}) {
    button->Release();
  }
}

// --- car selection -----------------------------------------------------------------------

void TfrmMain::StartCarSelection() {
  // A restart while the selection is open does not give it more time.
  tmrSelectCar.SetEnabled(true);
  ReadComputerDriverSettings();
  UpdateComputerDriverLabel();
  ShowMainMenuForm(false);
  ShowSelectCarForm(true);
}

void TfrmMain::tmrSelectCarTimer() {
  tmrSelectCar.SetEnabled(false);
  ShowSelectCarForm(false);
}

void TfrmMain::GLbtnSedanButtonClick() { ChooseBody(*this, GLbtnSedan, kCarTypeSedan); }
void TfrmMain::GLbtnWagonButtonClick() { ChooseBody(*this, GLbtnWagon, kCarTypeWagon); }
void TfrmMain::GLbtnVanButtonClick() { ChooseBody(*this, GLbtnVan, kCarTypeVan); }

// --- restart, pause and the automatic restart ---------------------------------------------

void TfrmMain::RestartRace() {
  if (!RunsTheRace()) return;
  // A restart by hand replaces the one a finish armed; that one would cut this count-down short.
  tmrResetStartCountdown.SetEnabled(false);
  TakePendingCourse();
  if (HoldRestartForCourse()) return;
  AddMessage("Game Restart");
  if (GameMode() == kGameModeLocal) {
    ReadComputerDriverSettings();
    SyncComputerCars();
  } else if (IsHost()) {
    // The host's cars are announced before the restart, so every peer has them on its grid.
    ReadComputerDriverSettings();
    SyncHostCars();
  }
  // Guests hear of the restart before the race state it causes.
  if (IsHost()) dm->SendHostCommand(HostCommandRestart());
  GLCarGameWorld1.StartRace();
  StartCarSelection();
  GLCarGameWorld1.SetCountDownTime(kCountDownTime);
  if (IsHost()) SendAllCarStates();
}

void TfrmMain::SendAllCarStates() {
  if (IsHost()) NetBroadcastStates();
}

void TfrmMain::ToggleRace() {
  if (!RunsTheRace()) return;
  if (GLCarGameWorld1.GetRaceEnabled()) {
    GLCarGameWorld1.SetRaceState(RS_Idle);
  } else {
    // A count-down cut short must not run on while the race is paused later: it would
    // restart the race by itself.
    GLCarGameWorld1.SetCountDownTime(0);
    GLCarGameWorld1.SetRaceState(RS_Running);
  }
}

// --- main menu buttons --------------------------------------------------------------------

void TfrmMain::GLbtnResumeButtonClick() {
  ShowMenu(false);
  UpdateMenuButtons();
}

void TfrmMain::GLbtnStartLocalGameButtonClick() {
  if (GameMode() == kGameModeLocal) {
    // The cars stay where they are and the controls stop; the forms and timers of this game
    // go with it, or they would act on no game. The computer cars were the local game's own
    // and go with it too.
    RemoveComputerCars();
    SetGameMode(kGameModeNone);
    CloseGameForms();
    UpdateMenuButtons();
    return;
  }
  if (!FCourseLoaded) {
    AddMessage("No course to race on: " + FCourseFile + " could not be loaded");
    UpdateMenuButtons();
    return;
  }
  // Cars of an earlier game (a network session's players, computer cars) stay off this grid.
  ClearCarsOfEarlierGames();
  if (GLCarGameWorld1.CarCount() == 0) SpawnCar();
  TakeRememberedBody();
  // A race left finished, paused or counting down would hold the new game there; it starts
  // free to drive like the first one, and F9 lines it up.
  if (GLCarGameWorld1.RaceState() != RS_Running) GLCarGameWorld1.ReopenRace();
  SetGameMode(kGameModeLocal);
  ShowMenu(false);
  StartCarSelection();
  UpdateMenuButtons();
}

void TfrmMain::EndJoinedGame() {
  // A guest that became host drives the computer cars it took over: they stay with the session.
  RemoveComputerCars();
  SetGameMode(kGameModeNone);
  CloseGameForms();
  if (dm) dm->EndGame();
  UpdateMenuButtons();
  // The game ends at the main menu, where its button is: the session's close, half a second
  // later, finds no game left to end.
  ShowMenu(true);
}

void TfrmMain::GLbtnJoinNetGameButtonClick() {
  if (GameMode() == kGameModeJoined) {
    EndJoinedGame();
    return;
  }
  ShowMainMenuForm(false);
  ShowJoinNetGameForm(true);
  UpdateMenuButtons();
}

void TfrmMain::GLbtnJoinButtonClick() {
  const std::string address = GLedtIPAddress ? GLedtIPAddress->Caption : std::string();
  WriteSetting("network", "host", address);
  if (dm) {
    dm->Session().TcpIpHostName = address;
    // The session's cars are made as the roster names them; none of an earlier game may pass
    // for one of them.
    ClearCarsOfEarlierGames();
    if (OpenSession(*dm, false, GLbtnJoin)) {
      SetGameMode(kGameModeJoined);
      ShowMenu(false);
    }
  }
  // A failed join keeps the form open for another address; the reason has been shown.
  UpdateMenuButtons();
  if (GLbtnJoin) GLbtnJoin->Release();
}

void TfrmMain::GLbtnBackButtonClick() {
  SetGameMode(kGameModeNone);
  ShowJoinNetGameForm(false);
  ShowMainMenuForm(true);
  UpdateMenuButtons();
  if (GLbtnBack) GLbtnBack->Release();
}

void TfrmMain::GLbtnHostNetGameButtonClick() {
  if (GameMode() == kGameModeHosted) {
    // The computer cars stay in the session, where the new host drives them on; this machine
    // no longer runs them and drops them with the game.
    RemoveComputerCars();
    SetGameMode(kGameModeNone);
    CloseGameForms();
    if (dm) dm->EndGame();
    UpdateMenuButtons();
    // The game ends at the main menu, where its button is: the session's close, half a second
    // later, finds no game left to end.
    ShowMenu(true);
    return;
  }
  if (!dm) {
    UpdateMenuButtons();
    return;
  }
  ClearCarsOfEarlierGames();
  const TBusyScope busy(*dm);
  if (OpenSession(*dm, true, GLbtnHostNetGame)) {
    SetGameMode(kGameModeHosted);
    ShowMenu(false);
  }
  UpdateMenuButtons();
}

void TfrmMain::GLbtnAboutTarvokkButtonClick() {
  UpdateMenuButtons();
  ShowMainMenuForm(false);
  ShowAboutForm(true);
  if (GLbtnAboutTarvokk) GLbtnAboutTarvokk->Release();
}

void TfrmMain::GLbtnOkButtonClick() {
  ShowAboutForm(false);
  ShowMainMenuForm(true);
  if (GLbtnOk) GLbtnOk->Release();
}

void TfrmMain::GLbtnQuitButtonClick() {
  SetGameMode(kGameModeNone);
  if (Close) Close();
}

// --- mouse and layout ---------------------------------------------------------------------

void TfrmMain::GLSceneViewer1MouseDown(int Button, int X, int Y) {
  // Forms take presses, never releases; a press on a title bar does nothing, so forms stay
  // where the layout puts them.
  if (Button != kMouseLeftButton) return;
  TGuiForm* form = ActiveFormNode();
  if (form && form->Visible) form->MouseDown(static_cast<float>(X), static_cast<float>(Y));
}

void TfrmMain::GLSceneViewer1MouseMove(int X, int Y) {
  TGuiForm* form = ActiveFormNode();
  if (form && form->Visible) form->MouseMove(static_cast<float>(X), static_cast<float>(Y));
}

void TfrmMain::LayoutForms() {
  const float width = static_cast<float>(ViewWidth);
  TSceneNode& root = GLScene1.Objects();
  // Later forms are drawn over earlier ones: the main menu, which Escape opens over the car
  // selection and the standings, comes last.
  struct TPlacement {
    TGuiForm* Form;
    bool Menu;
  };
  for (const TPlacement& p : {TPlacement{GLfrmResults, true}, TPlacement{GLfrmSelectCar, false},
                              TPlacement{GLfrmAbout, false}, TPlacement{GLfrmJoinNetGame, false},
                              TPlacement{GLfrmOptions, true}, TPlacement{GLfrmCourse, false},
                              TPlacement{FControlOptions ? FControlOptions->ControlsForm() : nullptr, true},
                              TPlacement{FHelp ? FHelp->Form() : nullptr, false},
                              TPlacement{GLfrmMain, true}}) {
    if (!p.Form) continue;
    if (p.Menu) {
      LayOutAsMenu(*p.Form, width);
    } else {
      LayOutCentred(*p.Form, width);
    }
    MoveToFront(*p.Form, root);
  }
}

}  // namespace velmora
