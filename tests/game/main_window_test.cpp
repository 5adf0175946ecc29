#include "game/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "input/key_codes.h"
#include "net/network_module.h"
#include "support/grey_bmp.h"
#include "world/car.h"

namespace velmora {
namespace {

constexpr int kGroundGrey = 40;                       // grey level of the test heightmap
constexpr float kGroundHeight = kGroundGrey * 0.25f;  // scene units: what that grey stands for
constexpr float kHeightAboveGround = 2.0f;            // scene units a car rides above the terrain
const glm::vec4 kDesignGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};

// A course with nothing near the spawn point: one tree at X 300, Z 500.
const char* const kQuietCourse =
    "# test course\n"
    "!LAPS 3\n"
    "\n"
    "\n"
    "\n"
    "     P\n";

// What start-up loads from the data folder, in the order it loads them.
const char* const kStartUpAssets[] = {"terrain2.bmp", "snow512.jpg",    "detailmap.jpg",       "moon.bmp",
                                      "flare1.bmp",   "ChillyWind.mp3", "howl.mp3", "sound/car_brake.wav",
                                      "sound/car3.wav"};
constexpr int kFirstSound = 5;  // index of the first sound in kStartUpAssets
// The pictures that come with the window's look.
const char* const kDesignPictures[] = {"asphalt.jpg", "gui.png", "goalline.png", "tiiliseina2.jpg",
                                       "tiiliseina3.jpg"};

// Stands in for the audio layer's decoder: a sound is three samples of whatever file is there.
TSoundSample ReadSoundFile(const std::string& path) {
  if (!std::ifstream(path, std::ios::binary)) throw std::runtime_error("cannot open " + path);
  TSoundSample sample;
  sample.FileName = path;
  sample.Pcm = {1, 2, 3};
  sample.SampleRate = 8000;
  sample.Channels = 1;
  return sample;
}

// Runs a TfrmMain in a program folder of its own (settings.ini and data/ with every asset,
// a flat heightmap and a course), recording every reported error. The network module is
// made after the window, as the program does.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : FOldWorkingFolder(std::filesystem::current_path()) {
    WriteDataFolder();
    SetProgramFolderForTesting(FFolder.Path().string() + "/");
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
    SetDecimalSeparatorForTesting('.');
    frm = std::make_unique<TfrmMain>(clock);
  }

  ~MainWindowTest() override {
    dm.reset();
    frm.reset();
    SetDecimalSeparatorForTesting('\0');
    SetErrorHandler({});
    SetProgramFolderForTesting("");
    std::filesystem::current_path(FOldWorkingFolder);
  }

  std::filesystem::path DataFolder() const { return FFolder.Path() / "data"; }

  void WriteCourse(const std::string& text) const {
    std::ofstream(DataFolder() / "map1.dat", std::ios::binary) << text;
  }

  void WriteDataFolder() const {
    std::filesystem::create_directories(DataFolder() / "sound");
    const std::vector<std::vector<uint8_t>> grey(8, std::vector<uint8_t>(8, kGroundGrey));
    // The picture loader goes by the contents, so a BMP under any name will do.
    for (const char* picture : {"terrain2.bmp", "snow512.jpg", "detailmap.jpg", "moon.bmp", "flare1.bmp"}) {
      testing::WriteGreyBmp((DataFolder() / picture).string(), grey);
    }
    for (const char* picture : kDesignPictures) testing::WriteGreyBmp((DataFolder() / picture).string(), grey);
    // Without an audio layer the sounds are only looked for.
    for (int i = kFirstSound; i < static_cast<int>(std::size(kStartUpAssets)); ++i) {
      std::ofstream(DataFolder() / kStartUpAssets[i], std::ios::binary) << "sound";
    }
    WriteCourse(kQuietCourse);
  }

  void RemoveAsset(const std::string& name) const { ASSERT_TRUE(std::filesystem::remove(DataFolder() / name)); }

  // What the platform does on start-up.
  void CreateAndShow() {
    Guarded([this] { frm->FormCreate(); });
    dm = std::make_unique<Tdm>(clock, nullptr);
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
  }

  // One pass of the game loop: the clock moves, then the frame runs.
  void RunFrame(double seconds) {
    clock.AdvanceSeconds(seconds);
    Guarded([this, seconds] { frm->GLCadencer1Progress(seconds); });
  }

  TGLCarGameWorld& World() const { return frm->GLCarGameWorld1; }
  TGameCar& LocalCar() const { return *World().CarByID(frm->LocalCarID); }
  glm::vec3 CarPosition(int index) const { return World().CarByIndex(index)->Root().Position(); }
  std::vector<std::string> SampleNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < frm->GLSoundLibrary.Count(); ++i) names.push_back(frm->GLSoundLibrary.Samples(i)->Name);
    return names;
  }

  TManualClock clock{5000};
  std::vector<std::string> Errors;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;

 private:
  tests::TTempFolder FFolder;

 protected:
  // FormCreate moves into the data folder; it is put back after each test.
  const std::filesystem::path FOldWorkingFolder;
};

TEST_F(MainWindowTest, FormCreateLoadsEveryAssetAndOpensTheMainMenu) {
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(frm->Buffer.BackgroundColor, kDesignGrey);

  Guarded([this] { frm->FormCreate(); });

  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(ReadSetting("controls", "control_set_nr"), "0");
  EXPECT_EQ(frm->FControlSet, 0);
  EXPECT_EQ(frm->LocalCarID, 0);
  EXPECT_EQ(World().LocalPlayerCarID, 0);
  EXPECT_EQ(frm->ReceivedStateCount, 0);
  ASSERT_TRUE(frm->FMessages);
  EXPECT_FALSE(frm->FChatInput);
  EXPECT_EQ(frm->FChaseCamera.FCameraMode, 0);
  EXPECT_TRUE(frm->FChaseCamera.FCameraInit);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(DataFolder()));
  // The world stands on the heightmap from now on.
  EXPECT_FLOAT_EQ(frm->Terrain().InterpolatedHeight({123.0f, 0.0f, -77.0f}), kGroundHeight);
  for (const char* name : {"ground", "details", "asphalt", "Gui", "GoalLine", "tiiliseina2", "tiiliseina3"}) {
    const TLibMaterial* material = frm->GLMaterialLibrary1.Find(name);
    ASSERT_NE(material, nullptr) << name;
    ASSERT_NE(material->Material.Texture, nullptr) << name;
    EXPECT_EQ(material->Material.Texture->Width, 8) << name;
    // The renderer uploads a picture again only when this moves.
    EXPECT_GT(material->Revision, 0u) << name;
  }
  EXPECT_NE(frm->SPMoon->Material.Texture, nullptr);
  EXPECT_NE(frm->SPSun->Material.Texture, nullptr);
  EXPECT_EQ(frm->TerrainRenderer1.TilesPerTexture, 8);
  // The cars and the ambient sound find their samples by these places.
  EXPECT_EQ(SampleNames(), (std::vector<std::string>{"ChillyWind.mp3", "howl.mp3", "car_brake.wav", "car3.wav"}));
  EXPECT_EQ(frm->Buffer.BackgroundColor, glm::vec4(1, 1, 1, 1));
  ASSERT_NE(frm->GLfrmMain, nullptr);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->FActiveForm, 0);
}

// Any one missing asset, even a night-time sound, is reported once by name and start-up goes
// on with the rest: the menu opens in the no-game state, every other asset loads, and the
// samples keep their places (the missing one silent).
TEST_F(MainWindowTest, AMissingAssetIsReportedOnceAndStartUpGoesOnWithTheRest) {
  for (int run = 0; run < 2 * static_cast<int>(std::size(kStartUpAssets)); ++run) {
    // Every asset missing in turn, first with the window decoding them itself, then with
    // them decoded ahead: the same outcome either way.
    const int missing = run % static_cast<int>(std::size(kStartUpAssets));
    const bool ahead = run >= static_cast<int>(std::size(kStartUpAssets));
    SCOPED_TRACE(std::string(kStartUpAssets[missing]) + (ahead ? ", decoded ahead" : ""));
    dm.reset();
    frm.reset();
    std::filesystem::current_path(FOldWorkingFolder);
    std::filesystem::remove_all(DataFolder());
    WriteDataFolder();
    RemoveAsset(kStartUpAssets[missing]);
    frm = std::make_unique<TfrmMain>(clock);
    if (ahead) frm->StartupAssets = TfrmMain::StartLoadingAssets(ReadSoundFile);
    Errors.clear();

    CreateAndShow();

    ASSERT_EQ(Errors.size(), 1u);
    const std::string name = std::filesystem::path(kStartUpAssets[missing]).filename().string();
    EXPECT_NE(Errors.front().find(name), std::string::npos) << Errors.front();
    EXPECT_EQ(SampleNames(), (std::vector<std::string>{"ChillyWind.mp3", "howl.mp3", "car_brake.wav", "car3.wav"}));
    EXPECT_EQ(frm->TerrainRenderer1.TilesPerTexture, 8);
    EXPECT_EQ(frm->Buffer.BackgroundColor, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(frm->GLMaterialLibrary1.Materials(0).Material.Texture == nullptr, name == "snow512.jpg");
    EXPECT_EQ(frm->SPSun->Material.Texture == nullptr, name == "flare1.bmp");
    EXPECT_TRUE(frm->GLfrmMain->Visible);
    EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveMain);
    EXPECT_FALSE(frm->GLbtnResume->Visible);
    ASSERT_EQ(World().CarCount(), 1);
    EXPECT_EQ(frm->LocalCarID, World().CarByIndex(0)->GetId());
    const float startHeight = CarPosition(0).y;
    RunFrame(0.1);
    EXPECT_LT(CarPosition(0).y, startHeight);
    EXPECT_EQ(Errors.size(), 1u);
  }
}

TEST_F(MainWindowTest, AssetsDecodedAheadAreTheOnesStartUpUses) {
  frm->StartupAssets = TfrmMain::StartLoadingAssets(ReadSoundFile);
  frm->LoadSound = [](TSoundLibrary&, const std::string& fileName) {
    ADD_FAILURE() << fileName << " was decoded again";
  };

  Guarded([this] { frm->FormCreate(); });

  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(frm->StartupAssets, nullptr) << "used up";
  EXPECT_FLOAT_EQ(frm->Terrain().InterpolatedHeight({123.0f, 0.0f, -77.0f}), kGroundHeight);
  for (const TPicture* picture : {frm->GLMaterialLibrary1.Find("ground")->Material.Texture.get(),
                                  frm->GLMaterialLibrary1.Find("details")->Material.Texture.get(),
                                  frm->SPMoon->Material.Texture.get(), frm->SPSun->Material.Texture.get()}) {
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width, 8);
  }
  EXPECT_EQ(SampleNames(), (std::vector<std::string>{"ChillyWind.mp3", "howl.mp3", "car_brake.wav", "car3.wav"}));
  for (int i = 0; i < frm->GLSoundLibrary.Count(); ++i) {
    EXPECT_EQ(frm->GLSoundLibrary.Samples(i)->Pcm, (std::vector<int16_t>{1, 2, 3}));
  }
}

TEST_F(MainWindowTest, AMissingDesignPictureIsReportedAndTheWindowStillOpens) {
  frm.reset();
  RemoveAsset("gui.png");
  RemoveAsset("tiiliseina3.jpg");
  Errors.clear();

  frm = std::make_unique<TfrmMain>(clock);

  ASSERT_EQ(Errors.size(), 2u);
  EXPECT_NE(Errors[0].find("gui.png"), std::string::npos) << Errors[0];
  EXPECT_NE(Errors[1].find("tiiliseina3.jpg"), std::string::npos) << Errors[1];
  EXPECT_EQ(frm->GLMaterialLibrary1.Find("Gui")->Material.Texture, nullptr);
  EXPECT_NE(frm->GLMaterialLibrary1.Find("tiiliseina2")->Material.Texture, nullptr);
  EXPECT_NE(frm->GLfrmMain, nullptr);
  ASSERT_NE(frm->FViewKeys, nullptr);

  CreateAndShow();
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(World().CarCount(), 1);
}

TEST_F(MainWindowTest, TheSceneHoldsItsObjectsInTheirOrder) {
  const TDummyCube& root = frm->GLScene1.Objects();
  const std::vector<const TSceneNode*> designOrder = {
      frm->SkyDome1,  frm->DCSound,   frm->GLLensFlare,        frm->GLDummyCubeGUI,       frm->HUDTxtFPS,
      frm->HUDtxt,    frm->HUDtxtSay, frm->GLDummyCubeResults, frm->GLDummyCubeSelectCar, frm->GLCamera1};
  int previous = -1;
  for (const TSceneNode* node : designOrder) {
    ASSERT_NE(node, nullptr);
    const int index = root.IndexOfChild(node);
    EXPECT_GT(index, previous);
    previous = index;
  }
  EXPECT_EQ(frm->SPMoon->Parent(), frm->SkyDome1);
  EXPECT_EQ(frm->SPSun->Parent(), frm->SkyDome1);
  EXPECT_FALSE(frm->SPMoon->Visible);
  EXPECT_TRUE(frm->SPSun->Visible);
  EXPECT_FALSE(frm->GLDummyCubeResults->Visible);
  EXPECT_FALSE(frm->GLDummyCubeSelectCar->Visible);

  // The terrain's two materials are found by their places, the others by name.
  std::vector<std::string> materials;
  for (int i = 0; i < frm->GLMaterialLibrary1.Count(); ++i) materials.push_back(frm->GLMaterialLibrary1.Materials(i).Name);
  EXPECT_EQ(materials, (std::vector<std::string>{"ground", "details", "asphalt", "Gui", "GoalLine", "tiiliseina2",
                                                 "tiiliseina3"}));

  // The camera looks down the course from where the first car will appear.
  const TCamera& camera = *frm->GLCamera1;
  EXPECT_EQ(camera.Position(), glm::vec3(0, 10, 20));
  EXPECT_NEAR(camera.Direction().y, -0.37777f, 1e-4f);
  EXPECT_NEAR(camera.Direction().z, -0.9259f, 1e-4f);
  EXPECT_NEAR(camera.Up().y, 0.9259f, 1e-4f);
  EXPECT_FLOAT_EQ(camera.DepthOfView, 650.0f);
  EXPECT_TRUE(frm->Buffer.FogEnable);
  EXPECT_FLOAT_EQ(frm->Buffer.FogStart, 200.0f);
  EXPECT_FLOAT_EQ(frm->Buffer.FogEnd, frm->GLCamera1->DepthOfView);
}

// The start-up sky and the one day brings back after a night are the same sky.
TEST_F(MainWindowTest, NightThenDayBringsBackTheStartUpSky) {
  const std::vector<TSkyDomeBand> startUp = frm->SkyDome1->Bands;
  ASSERT_EQ(startUp.size(), 2u);
  EXPECT_TRUE(frm->SkyDome1->Stars.empty());

  for (char key : {'n', 'd'}) frm->FormKeyPress(key);

  const std::vector<TSkyDomeBand>& after = frm->SkyDome1->Bands;
  ASSERT_EQ(after.size(), 2u);
  for (size_t band = 0; band < 2; ++band) {
    EXPECT_EQ(after[band].StartColor, startUp[band].StartColor) << "band " << band;
    EXPECT_EQ(after[band].StopColor, startUp[band].StopColor) << "band " << band;
    EXPECT_EQ(after[band].StartAngle, startUp[band].StartAngle) << "band " << band;
  }
  EXPECT_TRUE(frm->SkyDome1->Stars.empty());
}

TEST_F(MainWindowTest, ControlSetComesFromTheSettingsFile) {
  struct Case {
    const char* stored;
    int expected;
  };
  for (const Case& c : {Case{"2", 2}, Case{"-1", -1}, Case{"two", 0}, Case{"+3", 3}}) {
    ASSERT_TRUE(WriteSetting("controls", "control_set_nr", c.stored));
    frm->ReadControlSet();
    EXPECT_EQ(frm->FControlSet, c.expected) << "stored \"" << c.stored << "\"";
    // What the player typed is never replaced by the default.
    EXPECT_EQ(ReadSetting("controls", "control_set_nr"), c.stored);
  }
}

TEST_F(MainWindowTest, FormShowLoadsTheCourseAndTheFirstCarBecomesTheLocalCar) {
  CreateAndShow();

  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(dm->World, &World());
  EXPECT_EQ(World().NumOfLaps, 3);
  ASSERT_EQ(World().CarCount(), 1);
  const TGameCar* car = World().CarByIndex(0);
  // The tree came first, so the car is object 2.
  EXPECT_EQ(World().ObjectCount(), 2);
  EXPECT_EQ(car->GetId(), 2);
  EXPECT_EQ(frm->LocalCarID, 2);
  EXPECT_EQ(World().LocalPlayerCarID, 2);
  EXPECT_EQ(CarPosition(0), glm::vec3(10, 100, -40));
  // The menu offers what there is to do with no game.
  EXPECT_TRUE(frm->GLbtnStartLocalGame->Visible);
  EXPECT_FALSE(frm->GLbtnResume->Visible);
}

TEST_F(MainWindowTest, LaterCarsLineUpBehindTheFirstAndLeaveTheLocalCarAlone) {
  CreateAndShow();
  for (int i = 0; i < 10; ++i) RunFrame(0.1);  // the first car sinks 50 units
  const glm::vec3 first = CarPosition(0);

  frm->SpawnCar();
  frm->SpawnCar();

  ASSERT_EQ(World().CarCount(), 3);
  // Every new car lines up behind the first one, not behind the one before it.
  for (const int index : {1, 2}) {
    EXPECT_EQ(CarPosition(index), glm::vec3(first.x, first.y, first.z - 50)) << "car " << index;
  }
  EXPECT_EQ(frm->LocalCarID, World().CarByIndex(0)->GetId());
  EXPECT_EQ(World().LocalPlayerCarID, frm->LocalCarID);
}

TEST_F(MainWindowTest, SpawnCarIntoAnEmptyWorldMakesItTheLocalCar) {
  frm->SpawnCar();

  ASSERT_EQ(World().CarCount(), 1);
  EXPECT_EQ(CarPosition(0), glm::vec3(10, 100, -40));
  EXPECT_EQ(frm->LocalCarID, World().CarByIndex(0)->GetId());
}

TEST_F(MainWindowTest, FramesLetTheSpawnedCarFallOntoTheGround) {
  CreateAndShow();
  ASSERT_EQ(World().CarCount(), 1);

  RunFrame(0.1);
  EXPECT_FLOAT_EQ(CarPosition(0).y, 95.0f);  // 50 units/s
  RunFrame(0.5);
  EXPECT_FLOAT_EQ(CarPosition(0).y, 70.0f);

  for (int i = 0; i < 30; ++i) {
    RunFrame(0.1);
    ASSERT_GE(CarPosition(0).y, kGroundHeight + kHeightAboveGround) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(CarPosition(0).y, kGroundHeight + kHeightAboveGround);
  EXPECT_FLOAT_EQ(CarPosition(0).x, 10.0f);
  EXPECT_FLOAT_EQ(CarPosition(0).z, -40.0f);
  EXPECT_TRUE(Errors.empty());
}

// The frame runs the collision check and the response: a car dropping onto a road tile
// stops on the road's height instead of sinking to the terrain below it.
TEST_F(MainWindowTest, ACarFallingOntoARoadStopsOnTheRoad) {
  WriteCourse("!ROADHEIGHT 30\n-\n");  // one road tile around X 0, Z 0, 105 units square
  CreateAndShow();
  ASSERT_EQ(World().CarCount(), 1);

  for (int i = 0; i < 40; ++i) RunFrame(0.05);

  EXPECT_FLOAT_EQ(CarPosition(0).y, 30.0f);
  EXPECT_EQ(World().CarByIndex(0)->FSurface, 2);
}

// The player's input is read and applied only while a game is on and the window has the
// focus; the world moves either way.
TEST_F(MainWindowTest, ControlsActOnlyDuringAGameWithTheFocus) {
  struct Case {
    uint8_t gameMode;
    bool focused;
    bool drives;
  };
  for (const Case& c : {Case{kGameModeNone, true, false}, Case{kGameModeLocal, false, false},
                        Case{kGameModeLocal, true, true}, Case{kGameModeJoined, true, true},
                        Case{kGameModeHosted, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "game mode " << int{c.gameMode}
                                      << (c.focused ? ", focused" : ", not focused"));
    dm.reset();
    frm = std::make_unique<TfrmMain>(clock);
    CreateAndShow();
    frm->SetGameMode(c.gameMode);
    int polls = 0;
    frm->HasFocus = [&c] { return c.focused; };
    frm->PollInput = [&polls] {
      ++polls;
      TInputStates states;
      states.Up = true;
      return states;
    };
    const float startHeight = LocalCar().Root().Position().y;

    RunFrame(0.05);

    EXPECT_EQ(polls, c.drives ? 1 : 0);
    EXPECT_EQ(LocalCar().FSpeed > 0.0, c.drives) << LocalCar().FSpeed;
    EXPECT_LT(LocalCar().Root().Position().y, startHeight);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(MainWindowTest, TheStandingsShowWhileTabIsHeldOrTheRaceIsOver) {
  CreateAndShow();
  ASSERT_NE(frm->GLfrmResults, nullptr);
  bool tab = false;
  frm->IsTabDown = [&tab] { return tab; };

  // With no game the standings are left alone, Tab or not.
  tab = true;
  RunFrame(0.02);
  EXPECT_FALSE(frm->GLfrmResults->Visible);

  frm->SetGameMode(kGameModeLocal);
  frm->ShowMenu(false);  // the standings never show through the menu
  RunFrame(0.02);
  EXPECT_TRUE(frm->GLfrmResults->Visible);
  EXPECT_TRUE(frm->GLDummyCubeResults->Visible);
  tab = false;
  RunFrame(0.02);
  EXPECT_FALSE(frm->GLfrmResults->Visible);

  World().SetRaceState(RS_Finished);
  RunFrame(0.02);
  EXPECT_TRUE(frm->GLfrmResults->Visible);
  tab = true;
  RunFrame(0.02);
  tab = false;
  RunFrame(0.02);
  EXPECT_TRUE(frm->GLfrmResults->Visible);
}

// A stalled frame moves the world by its whole length, but the camera at most by 1/20 s,
// which takes it exactly to its place behind the car instead of far past it.
TEST_F(MainWindowTest, ALongFrameTakesTheCameraToItsPlaceWithoutOvershooting) {
  CreateAndShow();
  RunFrame(0.01);  // the camera starts at the car
  const glm::vec3 car = LocalCar().Root().Position();
  const glm::vec3 heading = LocalCar().Root().Direction();

  RunFrame(2.0);

  const glm::vec3 target = frm->FChaseCamera.FCameraPosTarget;
  EXPECT_NEAR(target.x, car.x - 30.0f * heading.x, 1e-3f);
  EXPECT_NEAR(target.y, car.y + 25.0f, 1e-3f);
  EXPECT_NEAR(target.z, car.z - 30.0f * heading.z, 1e-3f);
  // The world took the whole 2 s: the car dropped 100 units (to the ground).
  EXPECT_FLOAT_EQ(LocalCar().Root().Position().y, kGroundHeight + kHeightAboveGround);
}

TEST_F(MainWindowTest, TheWorldsEventsReachTheWindowOnceItIsLoaded) {
  // The world said it was running while the window was being made: nowhere to show it yet.
  EXPECT_FALSE(frm->FMessages);
  CreateAndShow();

  World().SetRaceState(RS_Idle);
  World().DoLapTime(&LocalCar(), 83.25f);

  ASSERT_TRUE(frm->FMessages);
  const std::vector<std::string>& messages = *frm->FMessages;
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "Game paused");
  EXPECT_EQ(messages.back(), "Car 2 Lap Time: 83.250 seconds");
}

TEST_F(MainWindowTest, TheWindowsTimers) {
  struct Case {
    const char* name;
    const TTimer& timer;
    uint32_t interval;
    bool enabled;
  };
  for (const Case& c : {Case{"tmrUpdateFPS", frm->tmrUpdateFPS, 1000, true},
                        Case{"tmrUpdate", frm->tmrUpdate, 100, true}, Case{"tmrSound", frm->tmrSound, 3000, true},
                        Case{"tmrSelectCar", frm->tmrSelectCar, 5000, false},
                        Case{"tmrResetStartCountdown", frm->tmrResetStartCountdown, 10000, false}}) {
    EXPECT_EQ(c.timer.Interval(), c.interval) << c.name;
    EXPECT_EQ(c.timer.Enabled(), c.enabled) << c.name;
    EXPECT_TRUE(c.timer.OnTimer()) << c.name;
  }
  EXPECT_EQ(frm->Timers.Count(), 5u);
}

// Once a second the frame-rate timer also ages the messages and centres the menus in the
// view as it is now.
TEST_F(MainWindowTest, TheFrameRateTimerAgesTheMessagesAndCentresTheMenus) {
  CreateAndShow();
  ASSERT_TRUE(frm->FMessages->empty());
  frm->ViewResized(1000, 700);

  clock.Advance(1000);
  frm->Timers.PollAll();

  EXPECT_EQ(*frm->FMessages, std::vector<std::string>{""});
  EXPECT_FLOAT_EQ(frm->GLfrmMain->Left, 1000 / 2 - frm->GLfrmMain->Width / 2);
}

TEST_F(MainWindowTest, AMissingCourseIsReportedOnceAndNoCarIsPlaced) {
  std::filesystem::remove(DataFolder() / "map1.dat");

  CreateAndShow();

  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors.front().find("map1.dat"), std::string::npos) << Errors.front();
  EXPECT_EQ(World().CarCount(), 0);
  EXPECT_EQ(frm->LocalCarID, 0);
  // The game goes on: frames still run on the empty world, in a game too.
  frm->SetGameMode(kGameModeLocal);
  frm->PollInput = [] {
    TInputStates states;
    states.Up = states.Left = true;
    return states;
  };
  RunFrame(0.1);
  EXPECT_EQ(Errors.size(), 1u);
}

// Without a course the menu is all the player has: it starts with no Resume, Escape brings it
// back whatever closed it, and Start Local Game says why there is no game.
TEST_F(MainWindowTest, WithoutACourseTheMenuStaysUsableAndSaysWhyNoGameStarts) {
  std::filesystem::remove(DataFolder() / "map1.dat");
  CreateAndShow();
  ASSERT_EQ(Errors.size(), 1u);

  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_FALSE(frm->GLbtnResume->Visible);
  EXPECT_TRUE(frm->GLbtnStartLocalGame->Visible);

  frm->GLbtnStartLocalGame->OnButtonClick();
  EXPECT_EQ(dm->GameMode, kGameModeNone);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_FALSE(frm->GLfrmSelectCar->Visible);
  ASSERT_FALSE(frm->FMessages->empty());
  EXPECT_NE(frm->FMessages->back().find("map1.dat"), std::string::npos) << frm->FMessages->back();

  // With no car to follow, the view behind the menu still looks at the ground from above.
  frm->UpdateCamera(0.02);
  const glm::vec3 eye = frm->GLCamera1->AbsolutePosition();
  EXPECT_GT(eye.y, frm->Terrain().InterpolatedHeight(eye));

  // However the menu came to close, Escape opens it again; with no game it never closes it.
  frm->ShowMenu(false);
  for (const bool shown : {true, true}) {
    uint16_t key = VK_ESCAPE;
    frm->FormKeyDown(key);
    EXPECT_EQ(frm->GLfrmMain->Visible, shown);
    EXPECT_EQ(frm->FActiveForm, TfrmMain::kActiveMain);
  }
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(MainWindowTest, AMissingHeightmapIsReportedAndTheGroundStaysFlat) {
  std::filesystem::remove(DataFolder() / "terrain2.bmp");

  Guarded([this] { frm->FormCreate(); });

  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors.front().find("terrain2.bmp"), std::string::npos) << Errors.front();
  EXPECT_FLOAT_EQ(frm->Terrain().InterpolatedHeight({10.0f, 0.0f, -40.0f}), 0.0f);
}

TEST_F(MainWindowTest, FormDestroyLetsGoOfTheMessagesAndTheHeightmap) {
  CreateAndShow();

  frm->FormDestroy();

  EXPECT_FALSE(frm->FMessages);
  EXPECT_EQ(frm->TerrainRenderer1.HeightDataSource, nullptr);
  EXPECT_FLOAT_EQ(frm->Terrain().InterpolatedHeight({10.0f, 0.0f, -40.0f}), 0.0f);
  frm->AddMessage("late");  // a late event finds nowhere to write, and that is fine
  EXPECT_TRUE(Errors.empty());
}

TEST(FormatFrameRateText, OneDecimalInTheLocaleSeparatorThenTheTriangleCount) {
  struct Case {
    double framesPerSecond;
    int triangles;
    char separator;
    const char* expected;
  };
  for (const Case& c : {Case{59.84, 12288, '.', "59.8 FPS - 12288"},
                        Case{59.84, 12288, ',', "59,8 FPS - 12288"},
                        Case{59.95, 0, '.', "60.0 FPS - 0"},
                        Case{0.0, 0, '.', "0.0 FPS - 0"},
                        Case{1234.56, 7, '.', "1234.6 FPS - 7"}}) {
    SetDecimalSeparatorForTesting(c.separator);
    EXPECT_EQ(FormatFrameRateText(c.framesPerSecond, c.triangles), c.expected);
  }
  SetDecimalSeparatorForTesting('\0');
}

TEST_F(MainWindowTest, TheFrameRateTimerCountsTheFramesOfEachSecond) {
  ASSERT_TRUE(frm->tmrUpdateFPS.Enabled());
  ASSERT_EQ(frm->tmrUpdateFPS.Interval(), 1000u);

  for (int i = 0; i < 60; ++i) {
    clock.Advance(10);  // ms
    frm->FrameRendered(12288);
    frm->Timers.PollAll();
  }
  EXPECT_EQ(frm->HUDTxtFPS->Text, "");  // 600 ms: not yet

  clock.Advance(400);
  frm->Timers.PollAll();
  EXPECT_EQ(frm->HUDTxtFPS->Text, "60.0 FPS - 12288");

  // The count starts again: 30 frames in the next 1000 ms, the last one with fewer triangles.
  for (int i = 0; i < 30; ++i) frm->FrameRendered(i < 29 ? 12288 : 36);
  clock.Advance(1000);
  frm->Timers.PollAll();
  EXPECT_EQ(frm->HUDTxtFPS->Text, "30.0 FPS - 36");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A still menu read "2.0 FPS": the platform skips frames that look as the last, which made a
// fast game look slow.
TEST_F(MainWindowTest, TheFrameRateTextSaysIdleWhileFramesAreSkipped) {
  for (int i = 0; i < 30; ++i) {
    clock.Advance(33);  // ms
    frm->GLCadencer1Progress(0.033);
    if (i % 10 == 0) frm->FrameRendered(12288);  // most passes drew nothing
  }
  clock.Advance(100);
  frm->Timers.PollAll();
  EXPECT_EQ(frm->HUDTxtFPS->Text, "idle");
  // Moving again: every pass draws, and the rate comes back.
  for (int i = 0; i < 30; ++i) {
    clock.Advance(33);
    frm->GLCadencer1Progress(0.033);
    frm->FrameRendered(12288);
  }
  clock.Advance(10);
  frm->Timers.PollAll();
  EXPECT_EQ(frm->HUDTxtFPS->Text.substr(0, 4), "30.0");
}

}  // namespace
}  // namespace velmora
