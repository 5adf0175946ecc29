#pragma once
#include <cstddef>
#include <string>

namespace velmora {

// The received courses kept for the next time stay within these, the least recently used
// going first: a host that hands out one huge course after another fills no disk.
inline constexpr std::size_t kMaxCachedCourseBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxCachedCourses = 32;

// Marks a cached course as used now, so it is the last to go.
void TouchCachedCourse(const std::string& AFile);

// Removes the least recently used courses of the cache folder (files named HASH.dat) until
// the rest fit both bounds; `AKeep` (a file just written) stays whatever its size. Anything
// else in the folder is left alone. Errors are ignored: the cache is only a cache.
void PruneCourseCache(const std::string& AFolder, const std::string& AKeep,
                      std::size_t AMaxBytes = kMaxCachedCourseBytes, std::size_t AMaxFiles = kMaxCachedCourses);

}  // namespace velmora
