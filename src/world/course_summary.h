#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/course_values.h"

namespace velmora {

// What a course file holds, read without placing anything: enough to list it, to judge it the
// way the loader will, and to draw its road from above.

// Every tile and waypoint is a scene object of its own (about 1 kB and a collision entry). The
// default course has a few hundred and the terrain holds a few thousand, so this is far past
// any real course; a bigger file (a million tiles took 1 GB) is refused before anything is placed.
inline constexpr size_t kMaxCourseObjects = 100000;
// A course file is read whole; one larger than this is refused unread. A full grid of the
// largest course the object bound allows (with its blanks) stays well inside.
inline constexpr size_t kMaxCourseFileBytes = 4 * 1024 * 1024;
// A `!NAME` directive's text is cut to this many characters.
inline constexpr size_t kMaxCourseNameChars = 40;

// Tiles that place something, plus waypoint and goal-line directives, of the split lines.
size_t CountCourseObjects(const std::vector<std::string_view>& lines);

// The `!NAME` a directive line gives (control characters shown as spaces, blanks around it
// dropped, cut to kMaxCourseNameChars), or nothing when the line is no `!NAME` directive. A
// line naming the course carries no other directive, so a name may hold any word.
std::optional<std::string> CourseNameDirective(std::string_view line);

struct TCourseSummary {
  std::string Name;                  // from `!NAME`; empty when the file has none
  int32_t Laps = kCourseDefaultLaps;
  std::vector<std::string> Grid;     // the grid rows, row 0 first, as the loader places them
  std::optional<TCourseCell> GoalLine;
  std::vector<TCourseCell> Chain;    // goal line and waypoints, in file order
  std::optional<size_t> GoalLineAt;  // the goal line's place in Chain
  size_t ObjectCount = 0;
};

// A course's picture for a list: its road cells and goal line only, each side shrunk to at most
// maxSide cells (a cell of the picture is road when any cell it covers is), so a list of large
// courses keeps a few kilobytes per course instead of every grid.
TCourseSummary CoursePicture(const TCourseSummary& summary, size_t maxSide);

// Why a course the loader takes still cannot be raced, as a sentence naming `fileName`, or ""
// when it can: one without a goal line or without a waypoint after it never counts a lap, and
// one whose grid places nothing is an empty snowfield (a file of random bytes is all three).
std::string RaceabilityProblem(const TCourseSummary& summary, const std::string& fileName);

// The course the bytes hold, or the reason the loader refuses it (`reason` set, nothing
// returned): more bytes or objects than it takes. A course without a goal line loads (it
// counts no laps). `fileName` names the file in the reason.
std::optional<TCourseSummary> SummarizeCourse(std::string_view bytes, const std::string& fileName,
                                              std::string& reason);

}  // namespace velmora
