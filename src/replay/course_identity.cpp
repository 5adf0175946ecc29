/*
 * Passes on the identity that CourseIdentity finds; without one, "tracks/a.x" yields an empty hash
 * and the name "a.x".
 */
#include "replay/course_identity.h"

namespace velmora {

TCourseIdentity IdentifyCourse(const std::string& AFileName) {
  if (std::optional<TCourseIdentity> identity = CourseIdentity(AFileName)) return std::move(*identity);
  const size_t slash = AFileName.find_last_of('/');
  return TCourseIdentity{"", slash == std::string::npos ? AFileName : AFileName.substr(slash + 1)};
}

}  // namespace velmora
