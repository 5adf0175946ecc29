// The player's input states turned into driving commands for the local car.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "game/main_window.h"
#include "world/car.h"

namespace velmora {
namespace {

constexpr double kFrame = 0.1;  // s
// What one frame of each command does to a car on the road (grip 1) that stands still.
constexpr double kAccelerated = 260.0 * kFrame;  // units/s
constexpr double kReversed = -220.0 * kFrame;    // units/s: braking from a stand drives backwards
constexpr double kBrakeStep = 300.0 * kFrame;    // units/s taken off while moving forward
constexpr double kTurn = 200.0 * kFrame;         // degrees

TInputStates States(const std::string& held) {
  TInputStates states;
  for (size_t start = 0; start < held.size();) {
    const size_t end = std::min(held.find('+', start), held.size());
    const std::string name = held.substr(start, end - start);
    if (name == "Up") states.Up = true;
    if (name == "Down") states.Down = true;
    if (name == "Left") states.Left = true;
    if (name == "Right") states.Right = true;
    if (name == "Button1") states.Button1 = true;
    if (name == "Button2") states.Button2 = true;
    start = end + 1;
  }
  return states;
}

// A main window in a program folder of its own with one car, standing on flat ground facing
// +Z, in a running race.
class DrivingControlsTest : public ::testing::Test {
 protected:
  DrivingControlsTest() {
    SetProgramFolderForTesting(FFolder.Path().string() + "/");
    // The window's pictures are not there; that is no concern here.
    SetErrorHandler([](const std::string&) {});
    frm = std::make_unique<TfrmMain>(clock);
    frm->SpawnCar();
  }
  ~DrivingControlsTest() override {
    frm.reset();
    SetErrorHandler({});
    SetProgramFolderForTesting("");
  }

  TGameCar& Car() const { return *frm->GLCarGameWorld1.CarByIndex(0); }
  // Degrees the car turned from +Z, positive to its right.
  double TurnedRight() const {
    const glm::vec3 d = Car().Root().Direction();
    // The car's right-hand side is -X while it faces +Z.
    return std::atan2(-d.x, d.z) * 180.0 / 3.14159265358979323846;
  }

  TManualClock clock{1000};
  std::unique_ptr<TfrmMain> frm;

 private:
  tests::TTempFolder FFolder;
};

TEST_F(DrivingControlsTest, EveryStateThatIsOnActsInTheSameFramePedalsFirst) {
  struct Case {
    int controlSet;
    const char* held;
    double speed;  // units/s after the frame
    double turn;   // degrees to the right after the frame
  };
  const Case cases[] = {
      {0, "Up", kAccelerated, 0},
      {0, "Down", kReversed, 0},
      // Accelerating first leaves the car moving, so the brake then brakes instead of reversing.
      {0, "Up+Down", kAccelerated - kBrakeStep, 0},
      {0, "Up+Left", kAccelerated, -kTurn},
      {0, "Button1+Button2", 0, 0},
      {1, "Button1", kAccelerated, 0},
      {1, "Button2", kReversed, 0},
      {1, "Button1+Button2", kAccelerated - kBrakeStep, 0},
      {1, "Up+Down+Right", 0, kTurn},
      {2, "Up+Down+Button1+Button2", 0, 0},
      {2, "Right", 0, kTurn},
      {-1, "Left", 0, -kTurn},
      {0, "Left+Right", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "control set " << c.controlSet << ", " << c.held);
    frm = std::make_unique<TfrmMain>(clock);
    frm->SpawnCar();
    frm->FControlSet = c.controlSet;

    frm->DriveLocalCar(States(c.held), kFrame);

    EXPECT_NEAR(Car().FSpeed, c.speed, 1e-9);
    EXPECT_NEAR(TurnedRight(), c.turn, 1e-3);
  }
}

// The setting is read as the game starts: "2" leaves only the steering, a word counts as 0.
TEST_F(DrivingControlsTest, TheControlSetFromTheSettingsFile) {
  struct Case {
    const char* stored;
    bool upAccelerates;
  };
  for (const Case& c : {Case{"2", false}, Case{"fast", true}, Case{"1", false}, Case{"0", true}}) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(WriteSetting("controls", "control_set_nr", c.stored));
    frm = std::make_unique<TfrmMain>(clock);
    frm->SpawnCar();
    frm->ReadControlSet();

    frm->DriveLocalCar(States("Up+Left"), kFrame);

    EXPECT_EQ(Car().FSpeed > 0, c.upAccelerates);
    EXPECT_NEAR(TurnedRight(), -kTurn, 1e-3);  // steering works in every set
  }
}

TEST_F(DrivingControlsTest, CommandsForACarThatIsNotThereDoNothing) {
  const glm::vec3 position = Car().Root().Position();
  const int32_t missing = Car().GetId() + 100;

  frm->SetLocalCar(missing);
  frm->DriveLocalCar(States("Up+Down+Left+Right+Button1+Button2"), kFrame);
  for (uint8_t command = 0; command < 4; ++command) frm->ControlCar(missing, command, kFrame);
  frm->AccelerateCar(missing, kFrame);
  frm->BrakeCar(missing, kFrame);
  frm->SteerCar(missing, true, kFrame);

  EXPECT_EQ(Car().FSpeed, 0.0);
  EXPECT_EQ(TurnedRight(), 0.0);
  EXPECT_EQ(Car().Root().Position(), position);
}

TEST_F(DrivingControlsTest, ControlCarCommandCodes) {
  struct Case {
    uint8_t command;
    double speed;
    double turn;
  };
  for (const Case& c : {Case{0, kAccelerated, 0}, Case{1, kReversed, 0}, Case{2, 0, kTurn}, Case{3, 0, -kTurn},
                        Case{4, 0, 0}, Case{255, 0, 0}}) {
    SCOPED_TRACE(int{c.command});
    frm = std::make_unique<TfrmMain>(clock);
    frm->SpawnCar();

    frm->ControlCar(frm->LocalCarID, c.command, kFrame);

    EXPECT_NEAR(Car().FSpeed, c.speed, 1e-9);
    EXPECT_NEAR(TurnedRight(), c.turn, 1e-3);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A pedal or the wheel worked part way acts for that share of the frame: a held key (1) is the
// command as ever, half the stick turns half as far.
TEST_F(DrivingControlsTest, AnAmountScalesTheCommandsTimeStep) {
  struct Case {
    TDriveInput input;
    double speed;
    double turn;
  };
  const Case cases[] = {
      {{.Accelerate = 1.0}, kAccelerated, 0},
      {{.Accelerate = 0.25}, kAccelerated / 4, 0},
      {{.Brake = 0.5}, kReversed / 2, 0},
      {{.SteerLeft = 0.5}, 0, -kTurn / 2},
      {{.SteerRight = 1.0}, 0, kTurn},
      // More than a held key drives no harder than one.
      {{.Accelerate = 3.0}, kAccelerated, 0},
      {{.SteerLeft = 0.25, .SteerRight = 0.75}, 0, kTurn / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.input.Accelerate << " " << c.input.Brake << " " << c.input.SteerLeft
                                      << " " << c.input.SteerRight);
    frm = std::make_unique<TfrmMain>(clock);
    frm->SpawnCar();

    frm->DriveLocalCar(c.input, kFrame);

    EXPECT_NEAR(Car().FSpeed, c.speed, 1e-9);
    EXPECT_NEAR(TurnedRight(), c.turn, 1e-3);
  }
}

// A tap of the throttle, or a brake into reverse, left the car rolling at a crawl for ever:
// the motion model has no friction down there. The aid brings it to rest unless turned off.
TEST_F(DrivingControlsTest, ACarLeftWithoutAPedalAtACrawlComesToRestUnlessTheAidIsOff) {
  struct Case {
    bool aid;
    double speed;  // units/s
    const char* held;
    double after;  // units/s, a second later
  };
  for (const Case& c : {Case{true, 60.0, "", 0.0}, Case{true, -60.0, "Left", 0.0}, Case{false, 60.0, "", 60.0},
                        Case{true, 150.0, "", 150.0}}) {
    SCOPED_TRACE(std::to_string(c.aid) + " " + std::to_string(c.speed) + " " + c.held);
    frm->FCoastAid.SetOn(c.aid);
    Car().FSpeed = c.speed;
    for (int i = 0; i < 10; ++i) frm->DriveLocalCar(States(c.held), kFrame);
    EXPECT_DOUBLE_EQ(Car().FSpeed, c.after);
  }
  // A held pedal is the player's to judge.
  frm->FCoastAid.SetOn(true);
  Car().FSpeed = 0;
  frm->DriveLocalCar(States("Up"), kFrame);
  EXPECT_DOUBLE_EQ(Car().FSpeed, kAccelerated);
  // Home in a finished race the pedals are off, and the car still comes to rest.
  Car().LapTimes.assign(static_cast<size_t>(frm->GLCarGameWorld1.NumOfLaps), 60000.0);
  frm->GLCarGameWorld1.SetRaceState(RS_Finished);
  Car().FSpeed = 60.0;
  for (int i = 0; i < 10; ++i) frm->DriveLocalCar(States(""), kFrame);
  EXPECT_DOUBLE_EQ(Car().FSpeed, 0.0);
}

}  // namespace
}  // namespace velmora
