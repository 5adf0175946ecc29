#include "world/course_values.h"

#include <charconv>
#include <string>
#include <system_error>

#include "common/string_convert.h"

namespace velmora {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the digits starting at `pos` to `out` and moves `pos` past them.
size_t TakeDigits(std::string_view text, size_t& pos, std::string& out) {
  const size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) out += text[pos++];
  return pos - start;
}

}  // namespace

std::vector<std::string_view> SplitCourseLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    const size_t stop = end == std::string_view::npos ? bytes.size() : end;
    if (stop > start) lines.push_back(bytes.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

std::string_view CourseDirectiveValue(std::string_view line, size_t keywordAt, std::string_view keyword) {
  const size_t start = keywordAt + keyword.size() + 1;
  return start < line.size() ? line.substr(start) : std::string_view();
}

std::optional<double> ParseCourseDecimal(std::string_view text) {
  // Old courses pad numbers with spaces, even between a sign and the digits ("- 5") or among
  // leading zeros; once the first significant digit appears, a space ends the number.
  std::string compact;
  compact.reserve(text.size());
  bool significant = false;
  for (const char c : text) {
    if (c >= '1' && c <= '9') significant = true;
    if (c != ' ' || significant) compact += c;
  }
  while (!compact.empty() && compact.back() == ' ') compact.pop_back();

  // Rebuilt in the form from_chars reads: '.' as the mark, digits on both sides of it.
  const std::string_view s = compact;
  std::string normal;
  size_t pos = 0;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    if (s[pos] == '-') normal += '-';
    ++pos;
  }
  std::string fraction;
  size_t digits = TakeDigits(s, pos, normal);
  if (digits == 0) normal += '0';
  if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
    ++pos;
    digits += TakeDigits(s, pos, fraction);
    if (!fraction.empty()) normal += '.' + fraction;
  }
  if (digits == 0) return std::nullopt;
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    ++pos;
    normal += 'e';
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) normal += s[pos++];
    if (TakeDigits(s, pos, normal) == 0) return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // Out of range (1e999) is no number a course could mean.
  if (error != std::errc() || end != normal.data() + normal.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseCourseInteger(std::string_view text) {
  // Decimal only: "$1F"-style hexadecimal is no integer in a course file.
  int32_t value = 0;
  if (!TryStrToInt(std::string(text), value)) return std::nullopt;
  return value;
}

std::optional<TCourseCell> ParseCourseCell(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  TCourseCell cell;
  cell.Column = ParseCourseInteger(text.substr(0, comma)).value_or(0);
  cell.Row = ParseCourseInteger(text.substr(comma + 1)).value_or(0);
  return cell;
}

uint8_t ParseGridSide(std::string_view text) {
  if (text == "D") return 1;
  if (text == "L") return 2;
  if (text == "R") return 3;
  return 0;
}

}  // namespace velmora
