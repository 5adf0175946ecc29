// Computer drivers in a local game: F9 lines up as many as the settings ask for behind the
// player, they race through ControlCar and show in the lap messages; the car selection's row
// changes their number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/error_handler.h"
#include "common/settings.h"
#include "game/main_window.h"
#include "support/game_window_fixture.h"

namespace velmora {
namespace {

// A rectangle of road round an empty field, the goal line on the top straight; the road lies
// where the test folder's flat ground puts a car, and the race is long enough not to end.
const char* const kLoop =
    "!LAPS 10\n!ROADHEIGHT 12\n!GOALLINE 4,1\n!CARPOS L\n!WAYPOINT 9,1\n!WAYPOINT 9,6\n!WAYPOINT 1,6\n!WAYPOINT 1,1\n"
    "P\n ---------\n |       |\n |       |\n |       |\n |       |\n ---------\n";

class ComputerOpponentsTest : public testing::TGameWindowTest {
 protected:
  explicit ComputerOpponentsTest(const char* course = kLoop)
      : TGameWindowTest(course, /*computerDrivers=*/3) {}

  void Click(const TGuiButton* button) {
    Guarded([&] {
      frm->GLSceneViewer1MouseDown(1, static_cast<int>(button->Left + button->Width / 2),
                                   static_cast<int>(button->Top + button->Height / 2));
    });
  }
};

TEST_F(ComputerOpponentsTest, F9LinesUpTheComputerCarsBehindThePlayerAndTheyRaceOff) {
  Click(frm->GLbtnStartLocalGame);
  ASSERT_EQ(World().CarCount(), 1);  // nobody before the race is started
  Guarded([this] { frm->RestartRace(); });
  ASSERT_EQ(World().CarCount(), 4);
  EXPECT_EQ(World().CarByIndex(0)->GetId(), frm->LocalCarID);
  EXPECT_FALSE(frm->ComputerDrives(frm->LocalCarID));
  std::vector<glm::vec3> grid;
  for (int i = 1; i < 4; ++i) {
    EXPECT_TRUE(frm->ComputerDrives(World().CarByIndex(i)->GetId()));
    grid.push_back(World().CarByIndex(i)->Root().Position());
  }

  RunFrames(5.5);  // the count-down: nobody moves
  for (int i = 1; i < 4; ++i) {
    const glm::vec3 p = World().CarByIndex(i)->Root().Position();  // settled onto the road, no more
    EXPECT_EQ(p.x, grid[i - 1].x);
    EXPECT_EQ(p.z, grid[i - 1].z);
  }
  RunFrames(40);
  for (int i = 1; i < 4; ++i) {
    const TGameCar* car = World().CarByIndex(i);
    EXPECT_GE(car->LapCount(), 1) << "car " << car->GetId();
  }
  EXPECT_EQ(World().CarByID(frm->LocalCarID)->LapCount(), 0);  // the player did not drive
  const std::string lap = "Car " + std::to_string(World().CarByIndex(1)->GetId()) + " Lap Time: ";
  bool announced = false;
  for (const std::string& m : *frm->FMessages) announced = announced || m.starts_with(lap);
  EXPECT_TRUE(announced);

  Guarded([this] { frm->GLbtnStartLocalGameButtonClick(); });  // "End Local Game": the computer cars go too
  EXPECT_EQ(World().CarCount(), 1);
  EXPECT_EQ(frm->FComputerDrivers.Count(), 0);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ComputerOpponentsTest, TheSelectionRowSetsTheNumberKeptInTheSettings) {
  Click(frm->GLbtnStartLocalGame);
  ASSERT_TRUE(frm->GLfrmSelectCar->Visible);
  EXPECT_EQ(frm->GLlblComputerDrivers->Caption, "Computer drivers: 3");
  Guarded([this] { frm->RestartRace(); });  // in the count-down the grid follows at once
  for (int i = 0; i < 4; ++i) Click(frm->GLbtnMoreDrivers);
  EXPECT_EQ(frm->GLlblComputerDrivers->Caption, "Computer drivers: 5");
  EXPECT_EQ(ReadSetting("ai", "drivers"), "5");
  EXPECT_EQ(World().CarCount(), 6);
  for (int i = 0; i < 7; ++i) Click(frm->GLbtnFewerDrivers);
  EXPECT_EQ(frm->GLlblComputerDrivers->Caption, "Computer drivers: 0");
  EXPECT_EQ(ReadSetting("ai", "drivers"), "0");
  EXPECT_EQ(World().CarCount(), 1);
  EXPECT_EQ(World().CarByIndex(0)->GetId(), frm->LocalCarID);
}

// A guest's grid comes from the host, so a guest is not offered a number it cannot change.
TEST_F(ComputerOpponentsTest, TheSelectionOffersTheComputerDriversOnlyWhereTheyAreLinedUp) {
  for (const uint8_t mode : {kGameModeLocal, kGameModeJoined}) {
    SCOPED_TRACE("game mode " + std::to_string(mode));
    frm->SetGameMode(mode);
    Guarded([this] { frm->StartCarSelection(); });
    ASSERT_TRUE(frm->GLfrmSelectCar->Visible);
    const bool offered = mode == kGameModeLocal;
    EXPECT_EQ(frm->GLlblComputerDrivers->Visible, offered);
    EXPECT_EQ(frm->GLbtnFewerDrivers->Visible, offered);
    EXPECT_EQ(frm->GLbtnMoreDrivers->Visible, offered);
    Guarded([this] { frm->ShowSelectCarForm(false); });
  }
}

TEST_F(ComputerOpponentsTest, AnyCarCanBeHandedToAComputerDriverAndTakenBack) {
  WriteSetting("ai", "drivers", "0");
  Click(frm->GLbtnStartLocalGame);
  Guarded([this] { frm->RestartRace(); });
  RunFrames(6.5);
  TGameCar* car = World().CarByID(frm->LocalCarID);
  frm->HandCarToComputer(frm->LocalCarID);
  RunFrames(2);
  EXPECT_GT(car->FSpeed, 100);
  frm->TakeCarFromComputer(frm->LocalCarID);
  const double handedBack = car->FSpeed;
  RunFrames(1);
  EXPECT_LT(car->FSpeed, handedBack);  // nobody on the pedals: friction slows it
}

// The loop with its right side gone and a waypoint on the tree in its corner: no car can
// reach it. The race runs without computer cars, and the game says why.
const char* const kBrokenLoop =
    "!LAPS 10\n!ROADHEIGHT 12\n!GOALLINE 4,1\n!CARPOS L\n!WAYPOINT 9,1\n!WAYPOINT 0,0\n!WAYPOINT 1,6\n!WAYPOINT 1,1\n"
    "P\n ---------\n |\n |\n |\n |\n ---- ----\n";

struct ComputerOpponentsNoRoadTest : ComputerOpponentsTest {
  ComputerOpponentsNoRoadTest() : ComputerOpponentsTest(kBrokenLoop) {}
};

TEST_F(ComputerOpponentsNoRoadTest, ACourseNoCarCanGetRoundIsRacedWithoutComputerCars) {
  Click(frm->GLbtnStartLocalGame);
  Guarded([this] { frm->RestartRace(); });
  EXPECT_EQ(World().CarCount(), 1);
  EXPECT_EQ(frm->FComputerDrivers.Count(), 0);
  const std::string why = "No computer drivers on this course: waypoint 2 at 0,0 stands on a building or other obstacle: no car can reach it";
  EXPECT_NE(std::find(frm->FMessages->begin(), frm->FMessages->end(), why), frm->FMessages->end());
  RunFrames(7);  // the count-down and the start, with the player alone
  EXPECT_EQ(World().CarCount(), 1);
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
}  // namespace velmora
