// Reading a course file the way the game reads it (with the game's own readers), for the tools
// that make or check courses.
//
// Grid row r, column c is a tile centred at X = r * 100, Z = c * 100 (world units). A
// "!GOALLINE a,b" or "!WAYPOINT a,b" names column a and row b.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/course_summary.h"
#include "world/course_values.h"

namespace velmora::tools {

inline constexpr double kTileSpacing = 100.0;  // world units between tile centres
inline constexpr double kRoadTileSize = 105.0;  // world units; road tiles overlap their neighbours a little
inline constexpr double kDefaultRoadHeight = 33.0;  // world units, when a course does not set it

enum class StartSide { Ahead = 0, Behind = 1, Left = 2, Right = 3 };

struct CourseWaypoint {
  int column = 0;
  int row = 0;
  bool goal_line = false;
  int line_number = 0;
};

struct Course {
  std::vector<std::string> grid;
  std::vector<CourseWaypoint> waypoints;  // in file order, the goal line among them
  StartSide start_side = StartSide::Ahead;
  bool start_side_before_goal_line = false;
  int laps = 0;
  double road_height = kDefaultRoadHeight;
  std::vector<std::string> problems;  // things the reader could not make sense of

  [[nodiscard]] char cell(const int row, const int column) const {
    if (row < 0 || column < 0 || row >= static_cast<int>(grid.size())) return ' ';
    const std::string& line = grid[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(line.size())) return ' ';
    return line[static_cast<std::size_t>(column)];
  }

  [[nodiscard]] int rows() const { return static_cast<int>(grid.size()); }

  [[nodiscard]] int columns() const {
    std::size_t widest = 0;
    for (const std::string& line : grid) widest = std::max(widest, line.size());
    return static_cast<int>(widest);
  }
};

[[nodiscard]] inline bool is_road(const char tile) { return tile == '-' || tile == '|'; }

[[nodiscard]] inline bool is_road(const Course& course, const int row, const int column) {
  return is_road(course.cell(row, column));
}

// True when the world point (x, z) lies on some road tile. Tiles are 105 units square, so a
// point on the seam between two road tiles is on both.
[[nodiscard]] inline bool on_road(const Course& course, const double x, const double z) {
  const double half = kRoadTileSize / 2.0;
  const int row_low = static_cast<int>(std::ceil((x - half) / kTileSpacing));
  const int row_high = static_cast<int>(std::floor((x + half) / kTileSpacing));
  const int column_low = static_cast<int>(std::ceil((z - half) / kTileSpacing));
  const int column_high = static_cast<int>(std::floor((z + half) / kTileSpacing));
  for (int row = row_low; row <= row_high; ++row) {
    for (int column = column_low; column <= column_high; ++column) {
      if (is_road(course, row, column)) return true;
    }
  }
  return false;
}

// The line number (from 1) of `line`, a piece of `bytes`: CR LF counts as one line break.
inline int line_number_of(const std::string_view bytes, const std::string_view line) {
  const std::size_t end = static_cast<std::size_t>(line.data() - bytes.data());
  int number = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++number;
  }
  return number;
}

// Reads the course through the game's own line splitting and value readers, so what a tool
// judges is what the game loads; where the game quietly falls back to a default, the course
// also gets a problem noted.
inline Course read_course(const std::string_view bytes) {
  Course course;
  bool goal_line_seen = false;
  for (const std::string_view line : SplitCourseLines(bytes)) {
    const int line_number = line_number_of(bytes, line);
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (line.front() == '#') continue;
    if (line.front() != '!') {
      course.grid.emplace_back(line);
      continue;
    }
    // A line naming the course holds nothing else, whatever words its name has.
    if (CourseNameDirective(line)) continue;
    bool known = false;
    if (const std::size_t at = line.find("ROADHEIGHT"); at != std::string_view::npos) {
      known = true;
      const std::optional<double> value =
          ParseCourseDecimal(CourseDirectiveValue(line, at, "ROADHEIGHT").substr(0, kRoadHeightChars));
      if (!value) course.problems.push_back(where + "cannot read the road height");
      course.road_height = value.value_or(kCourseDefaultRoadHeight);
    }
    const std::size_t waypoint_at = line.find("WAYPOINT");
    const std::size_t goal_at = line.find("GOALLINE");
    if (waypoint_at != std::string_view::npos || goal_at != std::string_view::npos) {
      known = true;
      const bool is_goal_line = waypoint_at == std::string_view::npos;
      const std::string_view value = is_goal_line ? CourseDirectiveValue(line, goal_at, "GOALLINE")
                                                  : CourseDirectiveValue(line, waypoint_at, "WAYPOINT");
      const std::optional<TCourseCell> cell = ParseCourseCell(value);
      const std::size_t comma = value.find(',');
      // The game takes a side that is no integer for 0; a course author surely meant something else.
      if (!cell || !ParseCourseInteger(value.substr(0, comma)) || !ParseCourseInteger(value.substr(comma + 1))) {
        course.problems.push_back(where + "cannot read \"column,row\" from \"" + std::string(line) + "\"");
      } else {
        course.waypoints.push_back(CourseWaypoint{cell->Column, cell->Row, is_goal_line, line_number});
        goal_line_seen = goal_line_seen || is_goal_line;
      }
    }
    if (const std::size_t at = line.find("CARPOS"); at != std::string_view::npos) {
      known = true;
      course.start_side = static_cast<StartSide>(ParseGridSide(CourseDirectiveValue(line, at, "CARPOS")));
      course.start_side_before_goal_line = !goal_line_seen;
    }
    if (const std::size_t at = line.find("LAPS"); at != std::string_view::npos) {
      known = true;
      const std::optional<int32_t> count = ParseCourseInteger(CourseDirectiveValue(line, at, "LAPS"));
      if (!count) course.problems.push_back(where + "cannot read the lap count");
      course.laps = count.value_or(kCourseDefaultLaps);
    }
    if (!known) course.problems.push_back(where + "unknown directive \"" + std::string(line) + "\"");
  }
  return course;
}

inline std::optional<Course> read_course_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return read_course(bytes);
}

}  // namespace velmora::tools
