#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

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
