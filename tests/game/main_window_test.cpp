#include "game/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/number_format.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "world/car.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace velmora {
namespace {

constexpr int kGroundGrey = 40;                 // grey level of the test heightmap
constexpr float kGroundHeight = kGroundGrey * 0.25f;  // scene units: what that grey stands for
constexpr float kHeightAboveGround = 2.0f;      // scene units a car rides above the terrain

// A course with nothing near the spawn point: one tree at X 300, Z 500.
const char* const kQuietCourse =
    "# test course\n"
    "!LAPS 3\n"
    "\n"
    "\n"
    "\n"
    "     P\n";

// Runs a TfrmMain in a program folder of its own (settings.ini and data/ with a flat
// heightmap and a course), recording every reported error.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : FOldWorkingFolder(std::filesystem::current_path()) {
    std::filesystem::create_directory(DataFolder());
    WriteHeightmap();
    WriteCourse(kQuietCourse);
    SetProgramFolderForTesting(FFolder.Path().string() + "/");
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
    SetDecimalSeparatorForTesting('.');
    frm = std::make_unique<TfrmMain>(clock);
  }

  ~MainWindowTest() override {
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

  void WriteHeightmap() const {
    const std::vector<unsigned char> grey(8 * 8, kGroundGrey);
    ASSERT_NE(stbi_write_bmp((DataFolder() / "terrain2.bmp").c_str(), 8, 8, 1, grey.data()), 0);
  }

  // What the platform does on start-up.
  void CreateAndShow() {
    Guarded([this] { frm->FormCreate(); });
    Guarded([this] { frm->FormShow(); });
  }

  // One pass of the game loop: the clock moves, then the frame runs.
  void RunFrame(double seconds) {
    clock.AdvanceSeconds(seconds);
    Guarded([this, seconds] { frm->GLCadencer1Progress(seconds); });
  }

  TGLCarGameWorld& World() const { return frm->GLCarGameWorld1; }
  glm::vec3 CarPosition(int index) const { return World().CarByIndex(index)->Root().Position(); }

  TManualClock clock{5000};
  std::vector<std::string> Errors;
  std::unique_ptr<TfrmMain> frm;

 private:
  tests::TTempFolder FFolder;
  std::filesystem::path FOldWorkingFolder;
};

TEST_F(MainWindowTest, FormCreateWritesTheDefaultControlSetAndEntersTheDataFolder) {
  Guarded([this] { frm->FormCreate(); });

  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(ReadSetting("controls", "control_set_nr"), "0");
  EXPECT_EQ(frm->FControlSet, 0);
  EXPECT_EQ(frm->LocalCarID, 0);
  EXPECT_EQ(World().LocalPlayerCarID, 0);
  EXPECT_EQ(frm->ReceivedStateCount, 0);
  EXPECT_EQ(frm->Buffer.BackgroundColor, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(DataFolder()));
  // The world stands on the heightmap from now on.
  EXPECT_FLOAT_EQ(frm->Terrain().InterpolatedHeight({123.0f, 0.0f, -77.0f}), kGroundHeight);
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
  EXPECT_EQ(World().NumOfLaps, 3);
  ASSERT_EQ(World().CarCount(), 1);
  const TGameCar* car = World().CarByIndex(0);
  // The tree came first, so the car is object 2.
  EXPECT_EQ(World().ObjectCount(), 2);
  EXPECT_EQ(car->GetId(), 2);
  EXPECT_EQ(frm->LocalCarID, 2);
  EXPECT_EQ(World().LocalPlayerCarID, 2);
  EXPECT_EQ(CarPosition(0), glm::vec3(10, 100, -40));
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

TEST_F(MainWindowTest, AMissingCourseIsReportedOnceAndNoCarIsPlaced) {
  std::filesystem::remove(DataFolder() / "map1.dat");

  CreateAndShow();

  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors.front().find("map1.dat"), std::string::npos) << Errors.front();
  EXPECT_EQ(World().CarCount(), 0);
  EXPECT_EQ(frm->LocalCarID, 0);
  // The game goes on: frames still run on the empty world.
  RunFrame(0.1);
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(MainWindowTest, AMissingHeightmapIsReportedAndTheGroundStaysFlat) {
  std::filesystem::remove(DataFolder() / "terrain2.bmp");

  Guarded([this] { frm->FormCreate(); });

  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors.front().find("terrain2.bmp"), std::string::npos) << Errors.front();
  EXPECT_FLOAT_EQ(frm->Terrain().InterpolatedHeight({10.0f, 0.0f, -40.0f}), 0.0f);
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
