#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "world/course_catalogue.h"

namespace velmora {

// A listing reads at most this much of all its files together, and lists at most this many
// files: a folder of huge or countless courses costs a bounded time and memory, and the
// courses past the bound are listed with the reason they were not read.
inline constexpr size_t kMaxCourseListingBytes = size_t{256} << 20;  // ListCourses's default too
inline constexpr size_t kMaxCourseListingFiles = 2000;

// The status of a course the listing has not read yet.
inline constexpr std::string_view kCourseReading = "reading...";

// Every course ListCourseFiles names, read and judged on a thread of its own, so the form
// showing them stays usable however many and large they are. From the start every file has an
// entry (its name from the file name, status kCourseReading); each is replaced by its judged
// entry when read. Destroying the listing stops the reading at the next file.
class TCourseListing {
 public:
  TCourseListing(const std::string& dataFolder, const std::string& userCoursesFolder);
  ~TCourseListing();
  TCourseListing(const TCourseListing&) = delete;
  TCourseListing& operator=(const TCourseListing&) = delete;

  // The entries read since the last call (each with its place in the list), for the caller to
  // copy into what it shows; empty when nothing new came.
  std::vector<std::pair<size_t, TCourseEntry>> TakeRead();
  // One entry per file, none read yet: what the list shows first.
  const std::vector<TCourseEntry>& Initial() const { return FInitial; }
  bool Done() const { return FDone.load(); }
  // Blocks until every file is read: for tests and tools that want the whole list.
  void WaitUntilDone();

 private:
  void ReadAll();

  std::vector<TCourseEntry> FInitial;
  std::mutex FMutex;
  std::vector<std::pair<size_t, TCourseEntry>> FRead;  // under FMutex
  std::atomic<bool> FStop{false};
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

// The files a course list holds, in list order (ListCourses's), at most
// kMaxCourseListingFiles.
std::vector<std::string> ListCourseFiles(const std::string& dataFolder, const std::string& userCoursesFolder);

// The file of a raceable course whose bytes have the hash, looked for through the same files
// and bound as the list, stopping at the first match and keeping nothing of the others: what a
// guest needs to find the host's course. Nothing when no listed course has it.
std::optional<std::string> FindCourseByHash(const std::string& dataFolder, const std::string& userCoursesFolder,
                                            const std::string& hash, size_t maxBytes = kMaxCourseListingBytes);

}  // namespace velmora
