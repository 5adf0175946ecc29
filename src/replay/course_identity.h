#pragma once

#include <string>

namespace velmora {

// What names a course in records, ghosts and replays: the hash of its file's bytes, so an
// edited course starts with a clean slate, and its file name without folder for people.
struct TCourseIdentity {
  std::string Hash;  // ContentHash of the file; "" when the file cannot be read
  std::string Name;  // "map1.dat"
};

// Reads the course file (bounded, as every file) and names it.
TCourseIdentity IdentifyCourse(const std::string& AFileName);

}  // namespace velmora
