// Reading a course file the way the game reads it, for the tools that make or check courses.
//
// Grid row r, column c is a tile centred at X = r * 100, Z = c * 100 (world units). A
// "!GOALLINE a,b" or "!WAYPOINT a,b" names column a and row b.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

namespace detail {

inline std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

inline std::optional<int> parse_int(std::string_view text) {
  text = trim(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

inline std::optional<double> parse_decimal(std::string_view text) {
  text = trim(text);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The value starts one character after the keyword, wherever the keyword is on the line.
inline std::optional<std::string_view> directive_value(const std::string_view line,
                                                       const std::string_view keyword) {
  const std::size_t at = line.find(keyword);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t value_start = at + keyword.size() + 1;
  return value_start <= line.size() ? line.substr(value_start) : std::string_view{};
}

inline std::optional<CourseWaypoint> parse_waypoint(const std::string_view value) {
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> column = parse_int(value.substr(0, comma));
  const std::optional<int> row = parse_int(value.substr(comma + 1));
  if (!column || !row) return std::nullopt;
  return CourseWaypoint{*column, *row, false, 0};
}

}  // namespace detail

inline Course read_course(std::istream& in) {
  Course course;
  bool goal_line_seen = false;
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (!line.empty() && line.back() == '\r') {
      course.problems.push_back(where + "CR line end (the game expects LF only)");
      line.pop_back();
    }
    if (!line.empty() && line.front() == '#') continue;
    if (line.empty() || line.front() != '!') {
      course.grid.push_back(line);
      continue;
    }
    const std::string_view directive = line;
    const bool is_goal_line = directive.find("GOALLINE") != std::string_view::npos;
    if (const auto value = detail::directive_value(directive, is_goal_line ? "GOALLINE" : "WAYPOINT")) {
      std::optional<CourseWaypoint> waypoint = detail::parse_waypoint(*value);
      if (!waypoint) {
        course.problems.push_back(where + "cannot read \"column,row\" from \"" + line + "\"");
        continue;
      }
      waypoint->goal_line = is_goal_line;
      waypoint->line_number = line_number;
      course.waypoints.push_back(*waypoint);
      goal_line_seen = goal_line_seen || is_goal_line;
    } else if (const auto side = detail::directive_value(directive, "CARPOS")) {
      // The whole value names the side; anything but L, R or D means the default.
      course.start_side = *side == "L"   ? StartSide::Left
                          : *side == "R" ? StartSide::Right
                          : *side == "D" ? StartSide::Behind
                                         : StartSide::Ahead;
      course.start_side_before_goal_line = !goal_line_seen;
    } else if (const auto laps = detail::directive_value(directive, "LAPS")) {
      const std::optional<int> count = detail::parse_int(*laps);
      if (!count) course.problems.push_back(where + "cannot read the lap count");
      course.laps = count.value_or(0);
    } else if (const auto height = detail::directive_value(directive, "ROADHEIGHT")) {
      const std::optional<double> value = detail::parse_decimal(*height);
      if (!value) course.problems.push_back(where + "cannot read the road height");
      course.road_height = value.value_or(kDefaultRoadHeight);
    } else {
      course.problems.push_back(where + "unknown directive \"" + line + "\"");
    }
  }
  return course;
}

inline std::optional<Course> read_course_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return read_course(in);
}

}  // namespace velmora::tools
