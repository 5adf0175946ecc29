// The map of the course in a corner of the view during a race, and the course picture of the
// course form: both are the course's road seen from above, filled in here for the renderer.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "game/form_controls.h"
#include "game/main_window.h"
#include "net/network_module.h"
#include "world/car.h"

namespace velmora {

namespace {

constexpr float kMapSize = 140.0f;    // pixels: the map's box in the corner
constexpr float kMapMargin = 10.0f;   // pixels from the view's edges
constexpr float kTileSpacing = 100.0f;  // scene units per grid cell, as the loader places them
constexpr float kPictureLeft = 490.0f;  // pixels, as the course form is designed
constexpr float kPictureTop = 170.0f;
constexpr float kPictureSize = 150.0f;

// The focused row's course, else none.
const TCourseEntry* FocusedCourse(const TfrmMain& frm) {
  for (size_t row = 0; row < frm.GLbtnCourseRows.size(); ++row) {
    const TGuiButton* button = frm.GLbtnCourseRows[row];
    const size_t index = static_cast<size_t>(frm.FCourseFirstRow) + row;
    if (button->Visible && (button->Focused || button->Pressed) && index < frm.FCourses.size()) {
      return &frm.FCourses[index];
    }
  }
  return nullptr;
}

// The picture is drawn from the file's bytes alone, so their hash names it. Not the entry's
// address: a listing read afresh can put another course's entry where this one stood.
uint64_t PictureVersion(const TCourseEntry& entry) {
  uint64_t version = 0;
  const std::string& hash = entry.Hash;  // hex
  std::from_chars(hash.data(), hash.data() + std::min<size_t>(hash.size(), 16), version, 16);
  return version;
}

}  // namespace

void TfrmMain::ToggleCourseMap() { FCourseMapShown = !FCourseMapShown; }

void TfrmMain::UpdateCourseMap() {
  CourseMap.Dots.clear();
  CourseMap.Course = nullptr;
  if (GLfrmCourse && GLfrmCourse->Visible) {
    // The picture of the course the player is pointing at, beside the list.
    const TCourseEntry* entry = FocusedCourse(*this);
    if (!entry || !entry->Picture) return;
    CourseMap.Course = entry->Picture.get();
    CourseMap.CourseVersion = PictureVersion(*entry);
    CourseMap.Left = GLfrmCourse->Left + (kPictureLeft - kDesignLeft);
    CourseMap.Top = GLfrmCourse->Top + (kPictureTop - kDesignTop);
    CourseMap.Width = kPictureSize;
    CourseMap.Height = kPictureSize;
    return;
  }
  if (!FCourseMapShown || !FCourseSummary || GameMode() == kGameModeNone || MenuShown()) return;
  CourseMap.Course = &*FCourseSummary;
  CourseMap.CourseVersion = FCourseVersion;
  CourseMap.Width = kMapSize;
  CourseMap.Height = kMapSize;
  CourseMap.Left = static_cast<float>(ViewWidth) - kMapSize - kMapMargin;
  CourseMap.Top = static_cast<float>(ViewHeight) - kMapSize - kMapMargin;
  for (int i = 0; i < GLCarGameWorld1.CarCount(); ++i) {
    const TGameCar* car = GLCarGameWorld1.CarByIndex(i);
    if (!car) continue;
    const glm::vec3 p = car->Root().Position();
    TCourseMapDot dot;
    // Row r stands at X = r × 100 and column c at Z = c × 100, each cell centred there.
    dot.Cell = {p.z / kTileSpacing + 0.5f, p.x / kTileSpacing + 0.5f};
    if (car->FBody) dot.Colour = car->FBody->Material.FrontProperties.Diffuse;
    dot.Local = car->GetId() == LocalCarID;
    CourseMap.Dots.push_back(dot);
  }
  // The player's own car on top of the others.
  std::stable_partition(CourseMap.Dots.begin(), CourseMap.Dots.end(), [](const TCourseMapDot& d) { return !d.Local; });
}

}  // namespace velmora
