#include "replay/course_identity.h"

#include "common/atomic_file.h"
#include "common/content_hash.h"

namespace velmora {

namespace {
// Far above any course the loader takes (100 000 tiles and waypoints).
constexpr std::size_t kMaxCourseBytes = 16u << 20;
}  // namespace

TCourseIdentity IdentifyCourse(const std::string& AFileName) {
  TCourseIdentity identity;
  const size_t slash = AFileName.find_last_of('/');
  identity.Name = slash == std::string::npos ? AFileName : AFileName.substr(slash + 1);
  if (const auto bytes = ReadSmallFile(AFileName, kMaxCourseBytes)) identity.Hash = ContentHash(*bytes);
  return identity;
}

}  // namespace velmora
