// Which course the world holds, and the form that chooses one: before a local game, before
// hosting, and during a game for the next restart.
#include <algorithm>
#include <string>

#include "common/data_folder.h"
#include "common/error_handler.h"
#include "common/settings.h"
#include "game/form_controls.h"
#include "game/main_window.h"
#include "game/window_course_sharing.h"
#include "game/race_keeping.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/car.h"
#include "world/course_catalogue.h"
#include "world/course_listing.h"
#include "world/course_reload.h"

namespace velmora {

namespace {

constexpr const char* kCourseSection = "course";
constexpr const char* kCourseKey = "file";
constexpr int kCourseRows = 7;            // rows the form shows at once
constexpr float kCourseRowLeft = 215.0f;  // pixels, as designed (the form stands at 200, 140)
constexpr float kCourseRowTop = 170.0f;
constexpr float kCourseRowWidth = 260.0f;
constexpr float kCourseRowHeight = 25.0f;
constexpr float kCourseRowStep = 30.0f;
constexpr float kCourseButtonsLeft = 490.0f;  // under the course's picture
constexpr size_t kReasonChars = 34;  // of a refused course's reason in its row

// A refused course's row: its name and why, without the folder the list already shows.
std::string RefusedCaption(const TCourseEntry& entry) {
  std::string reason = entry.Status;
  if (const size_t at = reason.find(" " + entry.File); at != std::string::npos) reason.erase(at, entry.File.size() + 1);
  // "The course file has no goal line": the row names the course already.
  if (const std::string_view course = "The course file "; reason.starts_with(course)) reason.erase(0, course.size());
  if (reason.size() > kReasonChars) reason = reason.substr(0, kReasonChars) + "...";
  return entry.Name + ": " + reason;
}

// What a row says: the name, the laps, and room for the best lap once records exist.
std::string RowCaption(const TCourseEntry& entry) {
  return entry.Name + " - " + std::to_string(entry.Laps) + (entry.Laps == 1 ? " lap" : " laps");
}

// A data-folder course is kept by its name there, so a game moved or installed elsewhere
// still finds it; the player's own by their full path.
std::string SettingValueFor(const std::string& file) {
  const std::string data = DataFolder();
  return file.starts_with(data) ? file.substr(data.size()) : file;
}

}  // namespace

std::string TfrmMain::ChosenCourseFile() {
  const std::string stored = ReadSetting(kCourseSection, kCourseKey);
  if (stored.empty() || stored == "ERROR") return kDefaultCourseFile;
  return stored;
}

bool TfrmMain::LoadCourse(const std::string& AFile) {
  // Read once: the world is built from the very bytes whose hash names the course in
  // records and replays, even if the file changes meanwhile.
  const TReadCourse course = ReadCourse(AFile);
  const TCourseEntry& entry = course.Entry;
  if (!course.Summary) {
    ReportError(entry.Status);
    return false;
  }
  const bool loaded = Guarded([&] { ReloadCourseKeepingCars(GLCarGameWorld1, course.Bytes, AFile); });
  FCourseLoaded = loaded;
  FCourseFile = AFile;
  FCourseName = entry.Name;
  FCourseHash = entry.Hash;
  FCourseSummary = loaded ? course.Summary : std::nullopt;
  FCourseVersion += 1;
  if (!loaded) return false;
  // The hand-out serves these very bytes: no file is read again for a guest.
  CourseSharing->Sharing().CourseLoaded(FCourseHash, FCourseName, std::make_shared<const std::string>(course.Bytes));
  if (FRaceKeeping) Guarded([&] { FRaceKeeping->CourseLoaded(TCourseIdentity{FCourseHash, FCourseName}); });
  // The local car of a game without a session had a course object's id range: it is made anew.
  if (!GLCarGameWorld1.CarByID(LocalCarID)) {
    SpawnCar();
    if (TGameCar* car = GLCarGameWorld1.CarByIndex(GLCarGameWorld1.CarCount() - 1)) SetLocalCar(car->GetId());
  }
  ReleaseDriversOfGoneCars();
  FChaseCamera.FCameraInit = true;
  return true;
}

void TfrmMain::TakePendingCourse() {
  if (FPendingCourse.empty()) return;
  const std::string file = std::move(FPendingCourse);
  FPendingCourse.clear();
  if (file == FCourseFile) return;
  // The local game's computer cars had ids a course object may take: they line up again.
  if (GameMode() == kGameModeLocal) RemoveComputerCars();
  if (!LoadCourse(file)) return;
  AddMessage("Course: " + FCourseName);
  OfferCourse(static_cast<int32_t>(TSession::AllPlayers));
}

// --- the form -------------------------------------------------------------------------------

void TfrmMain::CreateCourseForm() {
  if (GLfrmCourse || !GLDummyCubeGUI) return;
  GLfrmCourse = MakeForm(*GLDummyCubeGUI, "Choose Course", 460, 290);
  for (int row = 0; row < kCourseRows; ++row) {
    const float top = kCourseRowTop + static_cast<float>(row) * kCourseRowStep;
    GLbtnCourseRows.push_back(MakeButton(*GLfrmCourse, "", kCourseRowLeft, top, kCourseRowWidth, kCourseRowHeight,
                                         [this, row] { CourseRowClick(row); }));
    GLlblCourseRows.push_back(MakeLabel(*GLfrmCourse, "", kCourseRowLeft, top, kCourseRowWidth, kCourseRowHeight));
  }
  const float bottom = kCourseRowTop + kCourseRows * kCourseRowStep + 5.0f;
  GLbtnCourseMore = MakeButton(*GLfrmCourse, "More", kCourseButtonsLeft, bottom, 70, 25, [this] {
    FCourseFirstRow = FCourseFirstRow + kCourseRows < static_cast<int>(FCourses.size()) ? FCourseFirstRow + kCourseRows : 0;
    FillCourseRows();
    GLbtnCourseMore->Release();
  });
  GLbtnCourseBack = MakeButton(*GLfrmCourse, "Back", kCourseButtonsLeft + 80, bottom, 70, 25, [this] {
    ShowCourseForm(false);
    ShowMainMenuForm(true);
    UpdateMenuButtons();
  });
}

void TfrmMain::ShowCourseForm(bool Value) {
  if (!GLfrmCourse) return;
  GLfrmCourse->Visible = Value;
  // Closed, the form needs no more reading; the reading thread stops at the next file.
  if (!Value) FCourseListing.reset();
  if (Value) {
    // Looked up afresh at each opening: a file dropped into a folder shows now. The files are
    // read meanwhile, each row filled in when its file has been.
    FCourseListing = std::make_unique<TCourseListing>(DataFolder(), UserCoursesFolder());
    FCourses = FCourseListing->Initial();
    // The list opens on the page of the course in play (or the one chosen last).
    const std::string current = FPendingCourse.empty() ? (FCourseFile.empty() ? ChosenCourseFile() : FCourseFile)
                                                        : FPendingCourse;
    FCourseFirstRow = 0;
    for (size_t i = 0; i < FCourses.size(); ++i) {
      if (FCourses[i].File == current || SettingValueFor(FCourses[i].File) == current) {
        FCourseFirstRow = static_cast<int>(i) / kCourseRows * kCourseRows;
      }
    }
    FillCourseRows();
    ShowMainMenuForm(false);
    FActiveForm = kActiveCourse;
  }
  ShowGameForms();
}

void TfrmMain::ServiceCourseListing() {
  if (!FCourseListing) return;
  std::vector<std::pair<size_t, TCourseEntry>> read = FCourseListing->TakeRead();
  if (read.empty()) return;
  for (auto& [index, entry] : read) {
    if (index < FCourses.size()) FCourses[index] = std::move(entry);
  }
  FillCourseRows();
}

void TfrmMain::FillCourseRows() {
  for (int row = 0; row < kCourseRows; ++row) {
    const size_t index = static_cast<size_t>(FCourseFirstRow + row);
    TGuiButton* button = GLbtnCourseRows[static_cast<size_t>(row)];
    TGuiLabel* label = GLlblCourseRows[static_cast<size_t>(row)];
    button->Release();
    const bool listed = index < FCourses.size();
    const bool ok = listed && FCourses[index].Ok();
    button->Visible = ok;
    label->Visible = listed && !ok;
    if (ok) button->Caption = RowCaption(FCourses[index]);
    if (listed && !ok) label->Caption = RefusedCaption(FCourses[index]);
  }
  GLbtnCourseMore->Visible = static_cast<int>(FCourses.size()) > kCourseRows;
}

void TfrmMain::CourseRowClick(int ARow) {
  const size_t index = static_cast<size_t>(FCourseFirstRow + ARow);
  GLbtnCourseRows[static_cast<size_t>(ARow)]->Release();
  if (index >= FCourses.size() || !FCourses[index].Ok()) return;
  const std::string file = FCourses[index].File;
  WriteSetting(kCourseSection, kCourseKey, SettingValueFor(file));
  ShowCourseForm(false);
  if (GameMode() == kGameModeNone) {
    if (file != FCourseFile && LoadCourse(file)) AddMessage("Course: " + FCourseName);
  } else if (file != FCourseFile || !FPendingCourse.empty()) {
    // The race under way goes on; the next restart takes the course.
    FPendingCourse = file;
    AddMessage("Next race: " + FCourses[index].Name + " (F9)");
  }
  ShowMainMenuForm(true);
  UpdateMenuButtons();
}

void TfrmMain::GLbtnChangeCourseButtonClick() {
  ShowCourseForm(true);
  if (GLbtnChangeCourse) GLbtnChangeCourse->Release();
}

}  // namespace velmora
