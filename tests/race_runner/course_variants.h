#pragma once
// Courses the computer drivers were never tuned on: a course driven the other way round, and a
// loop round a block of buildings whose waypoints skip a corner.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

// The same course with the lap chain run backwards: the goal line stays first and the
// waypoints after it come in reverse order. The starting grid stays as it is, facing the old
// way: the cars must turn round past the goal line's posts.
inline std::string ReversedCourse(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<size_t> waypoints;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("!WAYPOINT")) waypoints.push_back(i);
  }
  std::vector<std::string> reversed;
  for (const size_t i : waypoints) reversed.push_back(lines[i]);
  std::reverse(reversed.begin(), reversed.end());
  for (size_t k = 0; k < waypoints.size(); ++k) lines[waypoints[k]] = reversed[k];
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

inline std::string ReadCourseText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A loop round a block of buildings whose waypoints skip a corner: the straight way from one
// waypoint to the next runs through the buildings. scripts/race_courses.sh races it too.
inline std::string BlockLoopPath() { return std::string(VELMORA_SOURCE_DIR) + "/tools/test_courses/block_loop.dat"; }

}  // namespace velmora::testing
