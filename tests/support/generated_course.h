#pragma once
// Course text for tests and benchmarks: a town of any size with a street every fourth row and
// column, and buildings, trees, apartment blocks, fuel stations and lamp posts in between.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <glm/vec3.hpp>

namespace velmora::testing {

constexpr int kStreetSpacing = 4;  // tiles

// Where the loader puts tile (row, column): X = row × 100, Z = column × 100; Y is left to the
// caller.
inline glm::vec3 TileCentre(int row, int column, float y = 0.0f) {
  return {100.0f * static_cast<float>(row), y, 100.0f * static_cast<float>(column)};
}

// The goal line stands on the crossing at row 0, column 0, and a waypoint on every other
// crossing along the first street, so the lap chain runs along row 0.
inline std::string GeneratedCourse(int rows, int columns, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text = "# generated town\n!LAPS 3\n";
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (row % kStreetSpacing == 0) {
        text += '-';
      } else if (column % kStreetSpacing == 0) {
        text += '|';
      } else {
        const int p = percent(random);
        text += p < 35 ? '*' : p < 60 ? 'P' : p < 65 ? 'K' : p < 70 ? 'F' : p < 75 ? 'T' : ' ';
      }
    }
    text += '\n';
  }
  text += "!GOALLINE 0,0\n";
  for (int column = 2 * kStreetSpacing; column < columns; column += 2 * kStreetSpacing) {
    text += "!WAYPOINT " + std::to_string(column) + ",0\n";
  }
  return text;
}

// Writes the text to a file in the system's temporary folder and removes it again when done.
class TTempCourseFile {
 public:
  explicit TTempCourseFile(const std::string& text, const std::string& name = "velmora_course.dat")
      : FPath(std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)) {
    std::ofstream out(FPath, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + FPath.string());
  }
  ~TTempCourseFile() {
    std::error_code ignored;
    std::filesystem::remove(FPath, ignored);
  }
  TTempCourseFile(const TTempCourseFile&) = delete;
  TTempCourseFile& operator=(const TTempCourseFile&) = delete;
  std::string Path() const { return FPath.string(); }

 private:
  std::filesystem::path FPath;
};

}  // namespace velmora::testing
