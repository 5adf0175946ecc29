#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/timer.h"
#include "drivers/driver_roster.h"
#include "game/chase_camera.h"
#include "game/coast_aid.h"
#include "game/game_session_state.h"
#include "game/control_options.h"
#include "game/help_form.h"
#include "scene/course_map_view.h"
#include "game/frame_skips.h"
#include "input/input_states.h"
#include "input/drive_input.h"
#include "game/player_controls.h"
#include "game/rumble_cues.h"
#include "game/race_display.h"
#include "game/race_end.h"
#include "game/race_lines.h"
#include "game/remote_car_drawing.h"
#include "game/startup_assets.h"
#include "game/view_keys.h"
#include "game/view_quality_rows.h"
#include "game/ui_scale_row.h"
#include "scene/bitmap_height_data.h"
#include "scene/camera.h"
#include "scene/collision_manager.h"
#include "scene/gui.h"
#include "scene/hud_text.h"
#include "scene/lens_flare.h"
#include "scene/material.h"
#include "scene/scene.h"
#include "scene/sky_dome.h"
#include "scene/sound_library.h"
#include "scene/terrain_renderer.h"
#include "scene/viewer_buffer.h"
#include "world/course_catalogue.h"
#include "world/course_listing.h"
#include "world/race_world.h"

namespace velmora {

class ISoundManager;
class Tdm;
class TRaceKeeping;
class TWindowCourseSharing;

// "59.8 FPS - 12288": frames per second with one decimal in the player's own decimal
// separator, then the triangle count of the last frame.
std::string FormatFrameRateText(double FramesPerSecond, int32_t TriangleCount);

// The main window's logic without the window: it owns everything the race world borrows and
// answers the window's events. The platform layer owns the real window and calls in here,
// each call wrapped in Guarded() so an error reaches the error handler and the game goes on.
//
// Its duties are split over several files of src/game by theme, each named main_window_*.cpp
// but main_window.cpp itself (start-up, the frame loop, the frame-rate timer, spawning cars):
// scene_setup (the scene's fixed objects and the assets), course_choice, course_map,
// driving_controls, computer_opponents, game_menus, game_session, options_form, form_keys,
// hud_messages, race_hud, race_end_flow, help, replay_list_form, keyboard_commands and
// net_handlers; course sharing lives in window_course_sharing.cpp.
class TfrmMain {
 public:
  // Everything time-dependent (the world's tick count, the timers, the frame rate) reads
  // this clock; the game passes the system clock, tests a TManualClock.
  explicit TfrmMain(const IClock& Clock);
  ~TfrmMain();
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // ---------------------------------------------------------------------------------------
  // What the platform provides (set before FormCreate; all optional in tests)
  ISoundManager* SoundManager = nullptr;  // null or inactive: silent
  Tdm* dm = nullptr;                      // the network module; created after this window
  std::function<bool()> HasFocus;         // the window has the keyboard focus; unset: it has
  std::function<TInputStates()> PollInput;  // the keyboard and joystick 0, read now; unset: idle
  std::function<bool()> IsTabDown;        // the Tab key's state at this moment; unset: up
  // The player's bound keys and pad, read now; set, it drives in place of PollInput.
  std::function<TDriveInput()> PollDriving;
  // Shakes the pad that drives; unset or a pad without rumble: nothing.
  std::function<void(const TRumble&)> Rumble;
  std::function<void()> Close;            // closes the window, which ends the program
  std::function<void(const std::string&)> OnMessageShown;  // every non-empty message line
  // Decodes a sound file into the library under its name without folder, throwing an error
  // that names the file when it cannot. Unset (headless), the file is only checked for being
  // there and its sample stays silent.
  std::function<void(TSoundLibrary& Library, const std::string& FileName)> LoadSound;
  // Start-up's assets, already being decoded (StartLoadingAssets); unset: FormCreate decodes
  // them itself. Used up by FormCreate.
  std::unique_ptr<TStartupAssets> StartupAssets;
  // Starts decoding FormCreate's assets in the data folder on worker threads.
  static std::unique_ptr<TStartupAssets> StartLoadingAssets(TStartupAssets::TSoundDecoder decodeSound);
  // Full screen and the frame cap, for the options form and F11; unset: neither.
  std::function<void(bool)> SetFullScreen;
  std::function<void(bool)> SetVsync;
  // Every sound's loudness, 0 to 100 %; unset: silent anyway.
  std::function<void(int)> SetSoundVolume;
  std::string ReplayToOpen;               // a replay FormShow opens in place of the menu
  int ViewWidth = 631;                    // pixels of the 3D view
  int ViewHeight = 758;

  // ---------------------------------------------------------------------------------------
  // Events, called by the platform (main_window.cpp unless said otherwise)
  void FormCreate();
  void FormShow();
  void FormDestroy();
  // One frame of deltaTime seconds; the platform redraws the view after it.
  void GLCadencer1Progress(double deltaTime);
  void tmrUpdateFPSTimer();
  // The platform reports every frame it has drawn, with the terrain triangles it took.
  void FrameRendered(int32_t TriangleCount);
  void ViewResized(int Width, int Height);
  // main_window_keyboard_commands.cpp: Key is the typed 8-bit character; it is cleared afterwards.
  void FormKeyPress(char& Key);
  // main_window_keyboard_commands.cpp: Key is a virtual key code (input/key_codes.h).
  void FormKeyDown(uint16_t& Key);
  // main_window_game_menus.cpp: view pixels from the top-left corner; Button 1 is the left button.
  void GLSceneViewer1MouseDown(int Button, int X, int Y);
  void GLSceneViewer1MouseMove(int X, int Y);

  // ---------------------------------------------------------------------------------------
  // Start-up, frame loop, cars (main_window.cpp)
  void SpawnCar();
  void SetLocalCar(int32_t ACarID);
  int32_t LocalCarID = -1;
  static constexpr const char* kCourseFileName = "map1.dat";  // in the data folder
  // False when the course could not be read at start-up: there is nothing to race on.
  bool FCourseLoaded = false;

  // ---------------------------------------------------------------------------------------
  // Courses: which one the world holds, the form that chooses one, the map of it on screen
  // (main_window_course_choice.cpp, main_window_course_map.cpp)
  std::string StartCourse;  // from the command line: a local game starts on it at once
  std::string FCourseFile;  // the course the world holds, as opened
  std::string FCourseName;  // its name as listed
  std::string FCourseHash;  // ContentHash of its bytes
  std::optional<TCourseSummary> FCourseSummary;  // its grid, for the map
  uint64_t FCourseVersion = 0;  // counts the loads, so the map knows when the road changed
  // Chosen during a game: the next restart (F9) takes it.
  std::string FPendingCourse;
  // The course chosen last (kept in the settings), else the default one.
  static std::string ChosenCourseFile();
  // Loads a course into the world; a session's cars stay on it, a local game's car is placed
  // anew. A course the game would not race is reported and leaves the world as it was.
  bool LoadCourse(const std::string& AFile);
  // The restart's step: a course chosen during the game replaces the one raced.
  void TakePendingCourse();
  // The course form, opened from the main menu: out of a game the choice is loaded at once
  // (the next local game or session starts on it); during one the next restart takes it.
  void CreateCourseForm();
  void ShowCourseForm(bool Value);
  void FillCourseRows();
  void CourseRowClick(int ARow);
  void GLbtnChangeCourseButtonClick();
  TGuiForm* GLfrmCourse = nullptr;
  std::vector<TGuiButton*> GLbtnCourseRows;
  std::vector<TGuiLabel*> GLlblCourseRows;  // a course that cannot be chosen shows as a label
  TGuiButton* GLbtnCourseMore = nullptr;
  TGuiButton* GLbtnCourseBack = nullptr;
  TGuiButton* GLbtnChangeCourse = nullptr;  // in the main menu during a game
  std::vector<TCourseEntry> FCourses;  // as listed when the form opened, filled in as they are read
  // Reads the courses for the form while it is open; copies what it read into FCourses.
  std::unique_ptr<TCourseListing> FCourseListing;
  void ServiceCourseListing();
  int FCourseFirstRow = 0;
  // The map in a corner (main_window_course_map.cpp): drawn by the renderer from this,
  // filled each frame.
  void UpdateCourseMap();
  void ToggleCourseMap();
  TCourseMapView CourseMap;
  bool FCourseMapShown = true;

  // The host's course over the network (game/course_sharing.h); the window forwards.
  void ConnectCourseSharing();
  // The host tells one player (or everyone: TSession::AllPlayers) which course the race is on.
  void OfferCourse(int32_t AToID);
  void ServiceCourseSharing();
  // The host's restart waits while a guest is still receiving the course; true when held.
  bool HoldRestartForCourse();
  // A guest receiving the course: its car waits on the grid.
  bool CourseWaiting() const;
  std::unique_ptr<TWindowCourseSharing> CourseSharing;
  // A guest ends its game as End Net Game does: the world and the settings stay as they are.
  void EndJoinedGame();

  // ---------------------------------------------------------------------------------------
  // Camera (chase_camera.h) and view keys (view_keys.h)
  void UpdateCamera(double DeltaTime);
  // Puts the camera clear of the ground where it stands, for a view with no car to follow.
  void LiftCameraAboveGround();
  void NextCameraMode();
  TChaseCamera FChaseCamera;

  // ---------------------------------------------------------------------------------------
  // Driving controls (main_window_driving_controls.cpp)
  void ReadControlSet();
  // Amount (0..1) is how hard the pedal or wheel is worked: the command acts for that share
  // of the time step.
  void ControlCar(int32_t CarID, uint8_t Control, double DeltaTime, double Amount = 1.0);
  void AccelerateCar(int32_t CarID, double DeltaTime);
  void BrakeCar(int32_t CarID, double DeltaTime);
  void SteerCar(int32_t CarID, bool Right, double DeltaTime);
  // The frame loop's step 5.2: the input states drive the local car.
  void DriveLocalCar(const TInputStates& Input, double DeltaTime);
  void DriveLocalCar(const TDriveInput& Input, double DeltaTime);
  int32_t FControlSet = 0;
  // Bindings, pad response and the device used last (player_controls.h).
  TPlayerControls Controls;
  // The options' controls rows and the Controls form; made with the options form.
  std::unique_ptr<TControlOptions> FControlOptions;

  // ---------------------------------------------------------------------------------------
  // Computer drivers (main_window_computer_opponents.cpp). Any car can be handed to a
  // computer driver by its id and taken back; a local game hands over the cars it adds for them.
  void ReadComputerDriverSettings();
  // Adds or removes computer cars in a local game until there are FComputerDriverCount.
  void SyncComputerCars();
  // The computer cars belong to the local game: they leave with it.
  void RemoveComputerCars();
  void RemoveLastComputerCar();
  // A driver whose car left the world (a host car removed from the roster) stops driving.
  void ReleaseDriversOfGoneCars();
  // The host brings the session's host cars to FComputerDriverCount and hands them to drivers.
  void SyncHostCars();
  // Drives the host cars this peer has to drive: after a host left, the new host's.
  void TakeOverHostCars();
  void HandCarToComputer(int32_t ACarID);
  void TakeCarFromComputer(int32_t ACarID);
  bool ComputerDrives(int32_t ACarID) const { return FComputerDrivers.Drives(ACarID); }
  // The frame loop's step after the local car: every computer driver gives its commands
  // through ControlCar, where this machine runs the race.
  void DriveComputerCars(double DeltaTime);
  // The car selection's row: one driver more or fewer, kept in the settings.
  void ChangeComputerDriverCount(int32_t ADelta);
  void UpdateComputerDriverLabel();
  TDriverRoster FComputerDrivers;
  TDrivingCommandSink FComputerDriverSink;  // ControlCar
  int32_t FComputerDriverCount = 3;  // 0 to 5
  int32_t FComputerSkill = 2;        // 1 to 3

  // ---------------------------------------------------------------------------------------
  // In-view menus and game flow (main_window_game_menus.cpp)
  void CreateForms();
  void ShowMainMenuForm(bool Value);
  void ShowAboutForm(bool Value);
  void ShowSelectCarForm(bool Value);
  void ShowJoinNetGameForm(bool Value);
  void ShowMenu(bool Value);
  // A main menu, about box or join form is up.
  bool MenuShown() const;
  // The car selection and the standings show when open and no menu is over them.
  void ShowGameForms();
  // Ending a game: its car selection, standings, chat line, pending timers and count-down all go.
  void CloseGameForms();
  bool FSelectCarOpen = false;
  bool FResultsOpen = false;
  void UpdateMenuButtons();
  void StartCarSelection();
  void RestartRace();
  void ToggleRace();
  void SendAllCarStates();
  void LayoutForms();
  void GLbtnResumeButtonClick();
  void GLbtnStartLocalGameButtonClick();
  void GLbtnJoinNetGameButtonClick();
  void GLbtnHostNetGameButtonClick();
  void GLbtnAboutTarvokkButtonClick();
  void GLbtnQuitButtonClick();
  void GLbtnOkButtonClick();
  void GLbtnSedanButtonClick();
  void GLbtnWagonButtonClick();
  void GLbtnVanButtonClick();
  void GLbtnJoinButtonClick();
  void GLbtnBackButtonClick();
  void tmrSelectCarTimer();
  void tmrResetStartCountdownTimer();
  // The form the mouse goes to.
  static constexpr int32_t kActiveNone = -1;
  static constexpr int32_t kActiveMain = 0;
  static constexpr int32_t kActiveJoin = 1;
  static constexpr int32_t kActiveSelectCar = 2;
  static constexpr int32_t kActiveAbout = 3;
  static constexpr int32_t kActiveOptions = 4;
  static constexpr int32_t kActiveReplays = 5;  // the list of replays (race_keeping.h)
  static constexpr int32_t kActiveCourse = 6;
  static constexpr int32_t kActiveControls = 7;  // the Controls form (control_options.h)
  static constexpr int32_t kActiveHelp = 8;  // help_form.h
  int32_t FActiveForm = kActiveNone;
  // The form named by FActiveForm, or null.
  TGuiForm* ActiveFormNode() const;

  // ---------------------------------------------------------------------------------------
  // The options form (main_window_options_form.cpp) and the keyboard in every form
  // (main_window_form_keys.cpp)
  void CreateOptionsForm();
  void CreateControlOptions();
  void ShowOptionsForm(bool Value);
  // Writes the captions from the settings as they are now (F11 changes one from outside).
  void RefreshOptionsForm();
  void GLbtnOptionsButtonClick();
  // Right (or Enter, a click) takes a row's next value, Left its previous one.
  void ChangeOption(TGuiButton* Row, int Step);
  void OptionsKeyPress(char Key);
  void CommitTypedName();
  // Tab, arrows, Enter and Escape in the form that has the mouse; true when the key was
  // used there.
  bool FormNavigationKey(uint16_t Key);
  TGuiForm* GLfrmOptions = nullptr;
  TGuiButton* GLbtnOptName = nullptr;
  TGuiButton* GLbtnOptControls = nullptr;
  TGuiButton* GLbtnOptVoice = nullptr;
  TGuiButton* GLbtnOptVolume = nullptr;
  TGuiButton* GLbtnOptDrivers = nullptr;
  TGuiButton* GLbtnOptSkill = nullptr;
  TGuiButton* GLbtnOptFullScreen = nullptr;
  TGuiButton* GLbtnOptVsync = nullptr;
  TGuiButton* GLbtnOptCar = nullptr;  // "Change": cycles the body shown
  TGuiButton* GLbtnOptGhost = nullptr;  // the ghost of the best lap in a local game
  TGuiButton* GLbtnOptAccept = nullptr;
  std::string FTypedName;          // the name row's text while it is being typed
  bool FTypingName = false;
  bool FTypedNameSelected = false;  // all of FTypedName: the next key typed replaces it
  int32_t FOptionsCarType = 1;     // body shown in the car row (codes as ChangeCarType's)
  std::vector<std::string> FVoices;  // read when the form opens
  // The Resolution and Detail rows; the platform hands them the renderer.
  TViewQualityRows ViewQualityRows;
  // The size of text, forms and the HUD; the platform follows it in the view's layout.
  TUiScaleRow UiScaleRow;

  // ---------------------------------------------------------------------------------------
  // HUD, messages, standings, race announcements, ambient sound (main_window_hud_messages.cpp)
  void AddMessage(const std::string& Text);
  void RedrawMessages();
  void AgeMessages();
  void SetChatInput(bool Value);
  void UpdateSayLine();
  void ShowResults(bool Value);
  void GLCarGameWorld1LapTimeEvent(TGameCar* Sender, float ALapTime);
  void GLCarGameWorld1CountDownEvent(int32_t ASecondsLeft);
  void GLCarGameWorld1RaceStateChange(TRaceState ARaceState);
  void tmrSoundTimer();
  std::unique_ptr<std::vector<std::string>> FMessages;  // exists from FormCreate to FormDestroy
  bool FChatInput = false;
  std::string FChatText;
  // Standings labels taken off the form when cars left; they come back when cars return.
  std::vector<std::unique_ptr<TSceneNode>> FSpareResultLabels;

  // The race state the player last heard of: each is announced once, when it changes.
  std::optional<TRaceState> FAnnouncedRaceState;

  // ---------------------------------------------------------------------------------------
  // The end of a race (race_end.h, race_lines.h; main_window_race_end_flow.cpp): the
  // automatic restart waits for the field as the options say, and the next start takes the
  // last race's lines down. Also the coast-to-a-stop aid (coast_aid.h), applied after the
  // player's commands.
  TRaceEndWatch FRaceEnd;
  TRaceLines FRaceLines;
  TCoastAid FCoastAid;
  // Every car has its laps.
  bool EveryCarHome() const;
  // Once a frame: tells the watch whether the field is home.
  void ObserveRaceEnd();
  // Sets the restart timer to the next moment worth looking again: the due time, or sooner
  // while cars are still out (their coming home brings the restart forward).
  void ScheduleRestart();
  // ms until this machine restarts the finished race; nothing where it does not (a guest, a
  // race not finished).
  std::optional<uint32_t> MsUntilAutoRestart() const;
  void ApplyCoastAid(bool APedalHeld, double ADeltaTime);
  // The frame-rate text says "idle" while the platform skips frames (frame_skips.h).
  TFrameSkips FFrameSkips;
  // Their options rows (main_window_options_form.cpp).
  TGuiButton* GLbtnOptRaceEnds = nullptr;
  TGuiButton* GLbtnOptCoastAid = nullptr;

  // ---------------------------------------------------------------------------------------
  // Help (help_form.h; main_window_help.cpp): F1 anywhere, Help in the main menu.
  void ShowHelpForm(bool AValue);
  void GLbtnHelpButtonClick();
  std::unique_ptr<THelpForm> FHelp;
  TGuiButton* GLbtnHelp = nullptr;
  // The car selection's "Sedan in 4 s" (main_window_help.cpp), once a frame while it is open.
  void UpdateSelectCarCountdown();
  // A new game's car is of the body the player chose last (main_window_help.cpp).
  void TakeRememberedBody();
  TGuiLabel* GLlblSelectCarCountdown = nullptr;

  // ---------------------------------------------------------------------------------------
  // The race display (main_window_race_hud.cpp; its texts in race_display.h): the local car's lap,
  // position, lap time and speed, the start hint, the players line while Tab is held, and
  // the finish panel. Updated every frame.
  void CreateRaceDisplay();
  void UpdateRaceDisplay();
  // Every car, leader first, with its driver's name.
  std::vector<TRacerProgress> RacersInOrder() const;
  // The player's name in the session, "Computer N" for a computer driver, else "Car N".
  std::string DriverName(int32_t ACarID) const;
  // No rows: the panel closes.
  void ShowFinishPanel(const std::vector<TFinishRow>& ARows);
  TStartHint FStartHint;
  // Each new hint or players line, each HUD line with a new lap or place, each finish row as
  // the panel shows it: for a log of what the player was shown. Unset: nobody asks.
  std::function<void(const std::string&)> OnDisplayLineShown;
  std::string FReportedDisplay;  // what was last reported of the display, all of it
  static constexpr size_t kFinishColumns = 5;  // position, name, laps, total, best
  std::vector<std::array<TGuiLabel*, kFinishColumns>> FFinishCells;  // the heading row first
  // Lines under the finish panel's rows (a record, say); empty: none.
  std::vector<std::string> FFinishNotes;
  THUDText* HUDtxtRace = nullptr;
  THUDText* HUDtxtHint = nullptr;
  THUDText* HUDtxtPlayers = nullptr;
  // A dark copy under each of the three, a pixel down and right: white text alone is lost on
  // the snow.
  // Each HUD line's dark outline: kHudOutline copies a pixel off in every direction, so the
  // white text reads over snow as over the road.
  static constexpr size_t kHudOutline = 4;
  std::array<THUDText*, 3 * kHudOutline> FHudShadows{};
  TGuiForm* GLfrmFinish = nullptr;
  TGuiLabel* GLlblFinishNotes = nullptr;

  // ---------------------------------------------------------------------------------------
  // The game this machine is in and who runs its race (main_window_game_session.cpp)
  TGameSessionState FGameState;
  // Moves the game on and mirrors it in the network module's GameMode; true when it changed.
  bool ChangeGameState(TGameEvent AEvent);
  // The start (or the end, for 0) that leads to that network module game mode.
  void SetGameMode(uint8_t AMode);
  uint8_t GameMode() const;
  // This machine runs a network game's race: it hosted the game or took over from the host.
  bool IsHost() const;
  // A local game or a host runs the race; a guest follows the host's commands.
  bool RunsTheRace() const;
  // Every game starts from a world holding only the local player's car.
  void ClearCarsOfEarlierGames();
  // Gives every roster entry its car (car_assignment.h): the local player's own, ones the world
  // has under the roster's ids, new ones; cars no entry drives go.
  void SeatRosterCars();
  // The session made this machine its host: the race is run from here now.
  void NetBecameHost();

  // ---------------------------------------------------------------------------------------
  // Network handlers (main_window_net_handlers.cpp)
  void ConnectNetworkEvents();  // FormShow's step 4
  void tmrUpdateTimer();
  void SendLocalCarState();
  void NetConnectionLost();
  void NetBroadcastStates();
  void NetCarState(int32_t ACarID, const TCarState& AState);
  void NetWorldSnapshot(const TCarState& AState);
  void NetPlayerAdded(int32_t APlayerID);
  void NetPlayerDeleted(int32_t APlayerID);
  void NetLocalPlayer(int32_t APlayerID);
  void NetRestart();
  void NetRaceEnabled(TRaceState ARaceState);
  void NetCountDown(int32_t ASecondsLeft);
  void NetCarType(int32_t ACarID, int32_t ACarType);
  int32_t ReceivedStateCount = 0;

  // ---------------------------------------------------------------------------------------
  // The scene and what the world borrows (main_window_scene_setup.cpp builds the fixed objects)
  const IClock& Clock() const { return FClock; }
  const TTerrainRenderer& Terrain() const { return TerrainRenderer1; }
  void BuildScene();
  void LoadAssets();  // FormCreate's steps 7 to 10

 private:
  const IClock& FClock;
  std::unique_ptr<TBitmapHeightData> GLBitmapHDS1;

 public:
  // Declared before the world, so the world (whose objects hang in the scene and register
  // with the collision manager) is destroyed first.
  TTerrainRenderer TerrainRenderer1;
  TScene GLScene1;
  TCollisionManager CollisionManager1;
  TMaterialLibrary GLMaterialLibrary1;
  TSoundLibrary GLSoundLibrary;
  TViewerBuffer Buffer;  // GLSceneViewer1's background and fog
  TGLCarGameWorld GLCarGameWorld1;

  // Scene objects, owned by GLScene1 (null until BuildScene)
  TSkyDome* SkyDome1 = nullptr;
  TSprite* SPMoon = nullptr;
  TSprite* SPSun = nullptr;
  TDummyCube* DCSound = nullptr;
  TLensFlare* GLLensFlare = nullptr;
  TDummyCube* GLDummyCubeGUI = nullptr;
  THUDText* HUDTxtFPS = nullptr;
  THUDText* HUDtxt = nullptr;
  THUDText* HUDtxtSay = nullptr;
  TDummyCube* GLDummyCubeResults = nullptr;
  TDummyCube* GLDummyCubeSelectCar = nullptr;
  TCamera* GLCamera1 = nullptr;

  // In-view forms and their controls, owned by GLScene1 (null until CreateForms)
  TGuiForm* GLfrmMain = nullptr;
  TGuiButton* GLbtnResume = nullptr;
  TGuiButton* GLbtnStartLocalGame = nullptr;
  TGuiButton* GLbtnJoinNetGame = nullptr;
  TGuiButton* GLbtnHostNetGame = nullptr;
  TGuiButton* GLbtnOptions = nullptr;
  TGuiButton* GLbtnWatchReplay = nullptr;  // the list of replays, without a game
  TGuiButton* GLbtnAboutTarvokk = nullptr;
  TGuiButton* GLbtnQuit = nullptr;
  TGuiForm* GLfrmSelectCar = nullptr;
  TGuiButton* GLbtnSedan = nullptr;
  TGuiButton* GLbtnWagon = nullptr;
  TGuiButton* GLbtnVan = nullptr;
  TGuiLabel* GLlblComputerDrivers = nullptr;
  TGuiButton* GLbtnFewerDrivers = nullptr;
  TGuiButton* GLbtnMoreDrivers = nullptr;
  TGuiForm* GLfrmAbout = nullptr;
  TGuiButton* GLbtnOk = nullptr;
  TGuiForm* GLfrmJoinNetGame = nullptr;
  TGuiLabel* GLedtIPAddress = nullptr;  // the typed host address, shown as a label
  TGuiButton* GLbtnJoin = nullptr;
  TGuiButton* GLbtnBack = nullptr;
  TGuiForm* GLfrmResults = nullptr;

  // The view keys (main_window_keyboard_commands.cpp)
  std::unique_ptr<TViewKeys> FViewKeys;

  // Records, the ghost of the best lap and the replays (race_keeping.h); from FormShow on.
  std::unique_ptr<TRaceKeeping> FRaceKeeping;

  // The other players' cars as states come for them and as they are drawn (remote_car_drawing.h).
  std::unique_ptr<TRemoteCarDrawing> FRemoteCars;

  // Polled by the platform once per pass of its loop.
  TTimerList Timers;
  TTimer tmrUpdateFPS;
  TTimer tmrUpdate;
  TTimer tmrSound;
  TTimer tmrSelectCar;
  TTimer tmrResetStartCountdown;

 private:
  int32_t FFrameCount = 0;         // frames drawn since the frame-rate text was last updated
  double FFrameCountStart = 0.0;   // s, the clock's Seconds() when counting began
  int32_t FLastTriangleCount = 0;  // of the last frame drawn
};

}  // namespace velmora
