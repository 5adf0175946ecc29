#pragma once

#include <string>

#include "world/course_catalogue.h"

namespace velmora {

// What names a course in records, ghosts and replays: the hash of its file's bytes, so an
// edited course starts with a clean slate, and its name as the course list shows it. A file
// that cannot be read gets an empty hash and its file name, so nothing is kept for it.
TCourseIdentity IdentifyCourse(const std::string& AFileName);

}  // namespace velmora
