// Choosing a course in the game: the course form lists what the data folder and the player's
// folder hold, a refused course cannot be chosen, the choice is loaded and kept in settings.ini
// for the next start, and during a game F9 takes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "common/temp_folder.h"
#include "game/main_window.h"
#include "net/network_module.h"
#include "support/grey_bmp.h"
#include "world/car.h"
#include "world/course_summary.h"

namespace velmora {
namespace {

// Two small loops that tell apart by their laps and their waypoint count.
const char* const kDefaultCourse = "!LAPS 3\n!GOALLINE 1,0\n!WAYPOINT 5,1\n--------\n--------\n--------\n";
// Both courses give computer drivers a road between their waypoints; the number of waypoints
// tells which course the world holds.
const char* const kHairpin =
    "!NAME Paperclip\n!LAPS 4\n!GOALLINE 1,0\n!WAYPOINT 5,1\n!WAYPOINT 3,2\n--------\n--------\n--------\n";

class CourseChoiceTest : public ::testing::Test {
 protected:
  CourseChoiceTest() : FOldWorkingFolder(std::filesystem::current_path()) {
    const std::filesystem::path data = Folder.Path() / "data";
    std::filesystem::create_directories(data / "courses");
    const std::vector<std::vector<uint8_t>> grey(8, std::vector<uint8_t>(8, 40));
    testing::WriteGreyBmp((data / "terrain2.bmp").string(), grey);
    std::ofstream(data / "map1.dat") << kDefaultCourse;
    std::ofstream(data / "courses" / "hairpin.dat") << kHairpin;
    // The player's own folder holds a course the loader refuses.
    const std::filesystem::path own = Folder.Path() / "xdg" / "velmora" / "courses";
    std::filesystem::create_directories(own);
    std::ofstream(own / "broken.dat") << std::string(100001, 'P');
    OldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (Folder.Path() / "xdg").c_str(), 1);
    SetProgramFolderForTesting(Folder.Path().string() + "/");
    SetErrorHandler([this](const std::string& message) { Errors.push_back(message); });
  }
  ~CourseChoiceTest() override {
    dm.reset();
    frm.reset();
    SetErrorHandler({});
    SetProgramFolderForTesting("");
    if (OldXdg.empty()) {
      unsetenv("XDG_DATA_HOME");
    } else {
      setenv("XDG_DATA_HOME", OldXdg.c_str(), 1);
    }
    std::filesystem::current_path(FOldWorkingFolder);
  }

  // A game started afresh, as the program starts it.
  void Start() {
    dm.reset();
    frm = std::make_unique<TfrmMain>(clock);
    Guarded([this] { frm->FormCreate(); });
    Errors.clear();  // the pictures and sounds this data folder lacks
    dm = std::make_unique<Tdm>(clock, nullptr);
    frm->dm = dm.get();
    Guarded([this] { frm->FormShow(); });
  }

  // The course form's row showing the course of that name, and whether it is a button.
  TGuiComponent* Row(const std::string& name, bool& button) const {
    for (size_t i = 0; i < frm->GLbtnCourseRows.size(); ++i) {
      TGuiButton* b = frm->GLbtnCourseRows[i];
      TGuiLabel* l = frm->GLlblCourseRows[i];
      if (b->Visible && b->Caption.starts_with(name)) return button = true, b;
      if (l->Visible && l->Caption.starts_with(name)) return button = false, l;
    }
    return nullptr;
  }

  // Opens the course form and waits until every course in it is read.
  void OpenCourses() {
    frm->GLbtnChangeCourse->OnButtonClick();
    frm->FCourseListing->WaitUntilDone();
    frm->ServiceCourseListing();
  }

  void Choose(const std::string& name) {
    OpenCourses();
    bool button = false;
    TGuiComponent* row = Row(name, button);
    ASSERT_TRUE(row && button) << name;
    static_cast<TGuiButton*>(row)->OnButtonClick();
  }

  tests::TTempFolder Folder;
  std::string OldXdg;
  TManualClock clock{5000};
  std::vector<std::string> Errors;
  std::unique_ptr<TfrmMain> frm;
  std::unique_ptr<Tdm> dm;
  const std::filesystem::path FOldWorkingFolder;
};

TEST_F(CourseChoiceTest, AFreshGameStartsOnTheDefaultCourseAndTheFormListsEveryCourse) {
  Start();
  EXPECT_EQ(frm->FCourseFile, "map1.dat");
  EXPECT_EQ(frm->GLCarGameWorld1.NumOfLaps, 3);
  EXPECT_EQ(frm->GLbtnChangeCourse->Caption, "Course: map1");
  EXPECT_EQ(ReadSetting("course", "file"), "ERROR");  // nothing written until a choice

  OpenCourses();
  EXPECT_TRUE(frm->GLfrmCourse->Visible);
  EXPECT_EQ(frm->ActiveFormNode(), frm->GLfrmCourse);
  bool button = false;
  ASSERT_TRUE(Row("map1 - 3 laps", button));
  EXPECT_TRUE(button);
  ASSERT_TRUE(Row("Paperclip - 4 laps", button));
  EXPECT_TRUE(button);
  // A refused course is a row of text with the loader's reason: nothing to press.
  TGuiComponent* broken = Row("broken: ", button);
  ASSERT_TRUE(broken);
  EXPECT_FALSE(button);
  EXPECT_NE(broken->Caption.find("holds more than"), std::string::npos) << broken->Caption;
}

TEST_F(CourseChoiceTest, AChoiceOutOfAGameLoadsAtOnceAndIsTheNextStartsCourse) {
  Start();
  Choose("Paperclip");
  EXPECT_FALSE(frm->GLfrmCourse->Visible);
  EXPECT_TRUE(frm->GLfrmMain->Visible);
  EXPECT_EQ(frm->GLCarGameWorld1.NumOfLaps, 4);
  EXPECT_EQ(frm->GLCarGameWorld1.WaypointCount(), 3);
  ASSERT_TRUE(frm->GLCarGameWorld1.CarByID(frm->LocalCarID));  // the player's car placed anew
  EXPECT_EQ(frm->GLCarGameWorld1.CarCount(), 1);
  EXPECT_EQ(ReadSetting("course", "file"), "courses/hairpin.dat");

  Start();
  EXPECT_EQ(frm->FCourseName, "Paperclip");
  EXPECT_EQ(frm->GLCarGameWorld1.WaypointCount(), 3);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CourseChoiceTest, AChosenCourseThatWentMissingGivesWayToTheDefault) {
  WriteSetting("course", "file", (Folder.Path() / "gone.dat").string());
  Start();
  EXPECT_EQ(frm->FCourseFile, "map1.dat");
  EXPECT_TRUE(frm->FCourseLoaded);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors.front().find("gone.dat"), std::string::npos);
}

TEST_F(CourseChoiceTest, WithoutTheDefaultCourseTheRowSaysSoAndAnotherCanBeChosen) {
  std::filesystem::remove(Folder.Path() / "data" / "map1.dat");
  Start();
  EXPECT_FALSE(frm->FCourseLoaded);
  EXPECT_EQ(frm->GLbtnChangeCourse->Caption, "Course: none");
  Choose("Paperclip");
  EXPECT_TRUE(frm->FCourseLoaded);
  EXPECT_EQ(frm->GLbtnChangeCourse->Caption, "Course: Paperclip");
}

TEST_F(CourseChoiceTest, DuringALocalGameTheNextRestartTakesTheChoice) {
  Start();
  frm->GLbtnStartLocalGameButtonClick();
  frm->ChangeComputerDriverCount(-5);
  frm->ChangeComputerDriverCount(2);
  frm->RestartRace();
  EXPECT_EQ(frm->GLCarGameWorld1.CarCount(), 3);

  Choose("Paperclip");
  EXPECT_EQ(frm->GLCarGameWorld1.WaypointCount(), 2);  // the race under way goes on
  EXPECT_EQ(frm->GLbtnChangeCourse->Caption, "Course: Paperclip");
  frm->RestartRace();
  EXPECT_EQ(frm->GLCarGameWorld1.WaypointCount(), 3);
  EXPECT_EQ(frm->GLCarGameWorld1.CarCount(), 3);  // the player's car and two computer cars again
  EXPECT_EQ(frm->GLCarGameWorld1.RaceState(), RS_CountDown);
  for (int i = 0; i < frm->GLCarGameWorld1.CarCount(); ++i) {
    const int32_t id = frm->GLCarGameWorld1.CarByIndex(i)->GetId();
    EXPECT_TRUE(id == frm->LocalCarID || frm->ComputerDrives(id)) << id;
  }
}

// The renderer redraws the course form's picture only when its version changes: a listing read
// afresh may hold another course's entry where the focused one stood, and the picture must
// follow the course, not the place it is kept in.
TEST_F(CourseChoiceTest, ThePicturesVersionFollowsTheFocusedCourseNotWhereItsEntryIsKept) {
  Start();
  OpenCourses();
  const auto focus = [this](const std::string& name) {
    for (TGuiButton* b : frm->GLbtnCourseRows) b->Focused = b->Visible && b->Caption.starts_with(name);
    frm->UpdateCourseMap();
    return frm->CourseMap.CourseVersion;
  };
  const uint64_t paperclip = focus("Paperclip");
  ASSERT_NE(frm->CourseMap.Course, nullptr);
  const TCourseSummary* picture = frm->CourseMap.Course;
  EXPECT_EQ(picture->Laps, 4);
  EXPECT_NE(focus("map1"), paperclip);

  // map1's entry copied over Paperclip's: the same row, another course (its picture may well
  // land where the old one stood).
  size_t at = frm->FCourses.size();
  size_t from = at;
  for (size_t i = 0; i < frm->FCourses.size(); ++i) {
    if (frm->FCourses[i].Name == "Paperclip") at = i;
    if (frm->FCourses[i].Name == "map1") from = i;
  }
  ASSERT_LT(at, frm->FCourses.size());
  ASSERT_LT(from, frm->FCourses.size());
  frm->FCourses[at] = frm->FCourses[from];
  const uint64_t replaced = focus("Paperclip");  // the row keeps its caption until filled again
  ASSERT_NE(frm->CourseMap.Course, nullptr);
  EXPECT_EQ(frm->CourseMap.Course->Laps, 3);
  EXPECT_NE(replaced, paperclip);

  // The file changed on disk and the form opened again: the listing read afresh.
  std::ofstream(Folder.Path() / "data" / "courses" / "hairpin.dat") << kHairpin << "P\n";
  frm->ShowCourseForm(false);
  frm->ShowCourseForm(true);
  frm->FCourseListing->WaitUntilDone();
  frm->ServiceCourseListing();
  EXPECT_NE(focus("Paperclip"), paperclip);
}

}  // namespace
}  // namespace velmora
