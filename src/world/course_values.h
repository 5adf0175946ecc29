#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

// How course files are read, line by line and value by value; the game's loader and the
// course tools share it, so a tool judges exactly the course the game will load.

// Course lines split at CR LF, LF and CR, mixed as they come. Runs of line breaks give no
// empty lines: blank lines are skipped on purpose, so a blank line left in an editor (or a
// file ending in two line breaks) neither places anything nor shifts the rows below it.
std::vector<std::string_view> SplitCourseLines(std::string_view bytes);

// The value a directive keyword found at `keywordAt` carries: it starts one character after
// the keyword (that character, normally a space, is skipped unread) and runs to the end of the
// line.
std::string_view CourseDirectiveValue(std::string_view line, size_t keywordAt, std::string_view keyword);

// ROADHEIGHT reads at most this many characters of its value.
inline constexpr size_t kRoadHeightChars = 5;
// What ROADHEIGHT and LAPS give when they carry no number.
inline constexpr double kCourseDefaultRoadHeight = 10.0;  // units
inline constexpr int32_t kCourseDefaultLaps = 10;

// The values that course directives carry, read the way course authors have always written
// them.

// A decimal number: an optional sign, digits with at most one decimal mark ('.' or ','), an
// optional exponent ('e' or 'E', optional sign, digits). Spaces before the first non-zero
// digit (also around the sign: " -5", "- 5") and at the end are ignored. Anything else, and
// a value beyond the range of a double, is no number.
std::optional<double> ParseCourseDecimal(std::string_view text);

// A decimal integer with optional leading blanks and an optional sign; trailing blanks or any
// other character make it no number.
std::optional<int32_t> ParseCourseInteger(std::string_view text);

// A grid cell named "column,row": split at the first ','; a side that is no integer counts as
// 0. Text without a ',' names no cell.
struct TCourseCell {
  int32_t Column = 0;
  int32_t Row = 0;
};
std::optional<TCourseCell> ParseCourseCell(std::string_view text);

// The side of the goal line the starting grid stands on: "D" 1, "L" 2, "R" 3, anything else 0.
uint8_t ParseGridSide(std::string_view text);

}  // namespace velmora
