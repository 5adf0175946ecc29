/*
 * Reads the text of a course into a plain summary and judges it without building any scene
 * objects. SummarizeCourse checks the byte size, splits the lines, checks the object count and
 * only then copies grid rows and directives. RaceabilityProblem takes that full summary, while
 * CoursePicture reduces it to what a list draws. The tile set and directive order here have to
 * agree with the loader's, or a listing would accept a course that the loader reads differently.
 */
#include "world/course_summary.h"

#include <algorithm>

namespace velmora {

namespace {

// Mirrors the cases of the loader's PlaceTile; a tile added there but not here would escape the
// object limit.
bool PlacesObject(char tile) {
  switch (tile) {
    case 'K': case '*': case '-': case '|': case 'F': case 'P': case 'T': return true;
    default: return false;
  }
}

constexpr std::string_view kNameKeyword = "NAME";

}  // namespace

size_t CountCourseObjects(const std::vector<std::string_view>& lines) {
  size_t count = 0;
  for (const std::string_view line : lines) {
    // front() needs a non-empty line, which SplitCourseLines guarantees.
    if (line.front() == '#') continue;
    if (line.front() == '!') {
      if (CourseNameDirective(line)) continue;
      // One per line, as the loader places at most one waypoint for it. A directive without a
      // valid cell counts too, so the total may exceed what gets placed.
      if (line.find("WAYPOINT") != std::string_view::npos || line.find("GOALLINE") != std::string_view::npos) {
        count += 1;
      }
      continue;
    }
    for (const char tile : line) count += PlacesObject(tile) ? 1 : 0;
  }
  return count;
}

std::optional<std::string> CourseNameDirective(std::string_view line) {
  if (!line.starts_with('!') || !line.substr(1).starts_with(kNameKeyword)) return std::nullopt;
  std::string name;
  for (const char c : line.substr(1 + kNameKeyword.size())) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // letters would turn into spaces.
    name += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
  }
  const size_t first = name.find_first_not_of(' ');
  // A blank name is still a name directive: the empty string, unlike nullopt, makes callers skip
  // the line.
  if (first == std::string::npos) return std::string();
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.size() > kMaxCourseNameChars) name.resize(kMaxCourseNameChars);
  return name;
}

std::optional<TCourseSummary> SummarizeCourse(std::string_view bytes, const std::string& fileName,
                                              std::string& reason) {
  if (bytes.size() > kMaxCourseFileBytes) {
    reason = "The course file " + fileName + " is larger than " + std::to_string(kMaxCourseFileBytes / 1024) +
             " KiB; it is not loaded";
    return std::nullopt;
  }
  const std::vector<std::string_view> lines = SplitCourseLines(bytes);
  TCourseSummary summary;
  summary.ObjectCount = CountCourseObjects(lines);
  if (summary.ObjectCount > kMaxCourseObjects) {
    reason = "The course file " + fileName + " holds more than " + std::to_string(kMaxCourseObjects) +
             " tiles and waypoints; it is not loaded";
    return std::nullopt;
  }
  // The same reading as the loader's: rows are the lines that are neither comments nor
  // directives, and every keyword is looked for anywhere in a directive line.
  for (const std::string_view line : lines) {
    if (line.front() == '#') continue;
    if (line.front() != '!') {
      summary.Grid.emplace_back(line);
      continue;
    }
    if (std::optional<std::string> name = CourseNameDirective(line)) {
      summary.Name = std::move(*name);
      continue;
    }
    // The outer optional tells whether the keyword is there, the inner one whether its value is a
    // cell. A WAYPOINT with a bad value therefore still keeps GOALLINE on that line from being
    // read.
    const auto cellOf = [&](std::string_view keyword) -> std::optional<std::optional<TCourseCell>> {
      const size_t at = line.find(keyword);
      if (at == std::string_view::npos) return std::nullopt;
      return ParseCourseCell(CourseDirectiveValue(line, at, keyword));
    };
    // A waypoint keyword wins over a goal line on the same line, as in the loader; laps are
    // counted at the first goal line.
    if (std::optional<std::optional<TCourseCell>> cell = cellOf("WAYPOINT"); cell) {
      if (*cell) summary.Chain.push_back(**cell);
    } else if (cell = cellOf("GOALLINE"); cell && *cell) {
      summary.Chain.push_back(**cell);
      // Later goal lines join the chain but leave the first one's cell and index alone.
      if (!summary.GoalLine) {
        summary.GoalLine = **cell;
        summary.GoalLineAt = summary.Chain.size() - 1;
      }
    }
    if (const size_t at = line.find("LAPS"); at != std::string_view::npos) {
      summary.Laps = ParseCourseInteger(CourseDirectiveValue(line, at, "LAPS")).value_or(kCourseDefaultLaps);
    }
  }
  return summary;
}

TCourseSummary CoursePicture(const TCourseSummary& summary, size_t maxSide) {
  size_t columns = 0;
  for (const std::string& row : summary.Grid) columns = std::max(columns, row.size());
  const size_t side = std::max(columns, summary.Grid.size());
  // Rounded up so the longer side fits: 250 cells with maxSide 100 give step 3 and 84 picture
  // cells.
  const size_t step = maxSide == 0 || side <= maxSide ? 1 : (side + maxSide - 1) / maxSide;  // cells per picture cell
  // Chain and GoalLineAt stay empty, so RaceabilityProblem needs the full summary, not a picture.
  TCourseSummary picture;
  picture.Name = summary.Name;
  picture.Laps = summary.Laps;
  picture.Grid.assign((summary.Grid.size() + step - 1) / step, std::string((columns + step - 1) / step, ' '));
  for (size_t r = 0; r < summary.Grid.size(); ++r) {
    const std::string& row = summary.Grid[r];
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c] == '-' || row[c] == '|') picture.Grid[r / step][c / step] = '-';
    }
  }
  if (summary.GoalLine) {
    // Division truncates toward zero, so a cell of -1 would land on the grid at 0; negative cells
    // are kept as they are.
    const auto shrink = [step](int32_t cell) { return cell >= 0 ? cell / static_cast<int32_t>(step) : cell; };
    picture.GoalLine = TCourseCell{shrink(summary.GoalLine->Column), shrink(summary.GoalLine->Row)};
  }
  return picture;
}

std::string RaceabilityProblem(const TCourseSummary& summary, const std::string& fileName) {
  const std::string file = "The course file " + fileName;
  if (!summary.GoalLine) return file + " has no goal line";
  // GoalLineAt is set together with GoalLine. With the goal at index 2 of a chain of 3, 2 + 1 >= 3
  // reports the problem: waypoints before the goal do not help.
  if (*summary.GoalLineAt + 1 >= summary.Chain.size()) return file + " has no waypoint after its goal line";
  const bool placesSomething = std::any_of(summary.Grid.begin(), summary.Grid.end(), [](const std::string& row) {
    return std::any_of(row.begin(), row.end(), [](char tile) { return PlacesObject(tile); });
  });
  if (!placesSomething) return file + " places nothing on its grid";
  return "";
}

}  // namespace velmora
