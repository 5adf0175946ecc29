/*
 * Keeps a folder of cached courses within a byte limit and a file limit, with each file's
 * modification time serving as its last-use mark. Touching a file renews that time; pruning
 * gathers the hash-named files and walks them from newest to oldest, deleting from the first
 * misfit on.
 */
#include "net/course_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/content_hash.h"

namespace velmora {

namespace fs = std::filesystem;

void TouchCachedCourse(const std::string& AFile) {
  std::error_code ignored;
  fs::last_write_time(AFile, fs::file_time_type::clock::now(), ignored);
}

void PruneCourseCache(const std::string& AFolder, const std::string& AKeep, const std::size_t AMaxBytes,
                      const std::size_t AMaxFiles) {
  struct TCached {
    fs::path Path;
    fs::file_time_type Used;
    std::uintmax_t Bytes = 0;
  };
  std::vector<TCached> cached;
  std::error_code error;
  std::uintmax_t keptBytes = 0;
  std::size_t keptFiles = 0;
  const fs::path keep = fs::path(AKeep).lexically_normal();
  for (fs::directory_iterator it(AFolder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (path.extension() != ".dat" || !IsContentHash(path.stem().string())) continue;
    std::error_code statError;
    if (!it->is_regular_file(statError)) continue;
    TCached entry{path, it->last_write_time(statError), it->file_size(statError)};
    if (statError) continue;
    if (path.lexically_normal() == keep) {
      // The kept file is charged to both limits before the others are weighed, so it can push them
      // out but is never a candidate itself.
      keptBytes += entry.Bytes;
      ++keptFiles;
      continue;
    }
    cached.push_back(std::move(entry));
  }
  std::sort(cached.begin(), cached.end(), [](const TCached& a, const TCached& b) { return a.Used > b.Used; });
  // Strictly by last use: once one does not fit, every older one goes too.
  bool full = false;
  for (const TCached& entry : cached) {
    // With a limit of 16 MiB and 10 MiB kept, an 8 MiB file sets full, and an older 1 MiB file
    // then goes too although it would fit.
    full = full || keptFiles >= AMaxFiles || keptBytes + entry.Bytes > AMaxBytes;
    if (!full) {
      keptBytes += entry.Bytes;
      ++keptFiles;
      continue;
    }
    std::error_code ignored;
    fs::remove(entry.Path, ignored);
  }
}

}  // namespace velmora
