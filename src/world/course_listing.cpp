/*
 * Reads the listed courses under one bound on total bytes, either while the caller waits or on a
 * thread of its own. ListCourses, TCourseListing and FindCourseByHash take their paths from
 * ListCourseFiles and run them through ReadWithinBound, differing in what they do with each
 * result. TCourseListing fills FInitial with placeholders before its thread starts; the thread
 * then queues finished entries in FRead under FMutex, each with its index in that list, for
 * TakeRead to collect.
 */
#include "world/course_listing.h"

#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

// What reading the file will cost against the listing's bound: its size, or nothing to read.
size_t BytesToRead(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // A file whose size cannot be told costs nothing, so it still reaches ReadCourse, which supplies
  // the reason shown.
  if (error) return 0;
  // A file past the per-course bound is refused after one byte more than the bound.
  return static_cast<size_t>(std::min<std::uintmax_t>(size, kMaxCourseFileBytes + 1));
}

std::string OverBoundStatus(const std::string& path, size_t maxBytes) {
  const std::string amount = maxBytes >= (size_t{1} << 20) ? std::to_string(maxBytes >> 20) + " MiB"
                                                           : std::to_string(maxBytes) + " bytes";
  return "The course file " + path + " was not read: the list reads at most " + amount + " of courses in all";
}

// Reads the files in order until `visit` returns false or the bound is spent; the files past
// the bound are handed to `skipped`.
template <typename Visit, typename Skipped>
void ReadWithinBound(const std::vector<std::string>& files, size_t maxBytes, const std::atomic<bool>* stop,
                     Visit visit, Skipped skipped) {
  size_t spent = 0;  // bytes
  for (size_t i = 0; i < files.size(); ++i) {
    // Looked at between files only, so a read under way is finished first.
    if (stop != nullptr && stop->load()) return;
    const size_t cost = BytesToRead(files[i]);
    // A file that does not fit is passed over without ending the run. With a bound of 100 and
    // sizes 60, 50 and 30, the first and third are read and spent ends at 90.
    if (spent + cost > maxBytes) {
      skipped(i);
      continue;
    }
    spent += cost;
    if (!visit(i, ReadCourse(files[i]))) return;
  }
}

}  // namespace

std::vector<std::string> ListCourseFiles(const std::string& dataFolder, const std::string& userCoursesFolder) {
  std::vector<std::string> files = CourseListFiles(dataFolder, userCoursesFolder);
  // The cut falls at the end of the list, so the player's own files are the first to go, and they
  // get no entry.
  if (files.size() > kMaxCourseListingFiles) files.resize(kMaxCourseListingFiles);
  return files;
}

std::vector<TCourseEntry> ListCourses(const std::string& dataFolder, const std::string& userCoursesFolder,
                                      size_t maxBytes) {
  const std::vector<std::string> files = ListCourseFiles(dataFolder, userCoursesFolder);
  std::vector<TCourseEntry> entries;
  entries.reserve(files.size());
  // One of the two callbacks runs for each file, so entries matches files in length and order.
  ReadWithinBound(
      files, maxBytes, nullptr,
      [&](size_t, TReadCourse course) {
        entries.push_back(std::move(course.Entry));
        return true;
      },
      [&](size_t index) { entries.push_back(UnreadCourseEntry(files[index], OverBoundStatus(files[index], maxBytes))); });
  return entries;
}

TCourseListing::TCourseListing(const std::string& dataFolder, const std::string& userCoursesFolder) {
  const std::vector<std::string> files = ListCourseFiles(dataFolder, userCoursesFolder);
  FInitial.reserve(files.size());
  for (const std::string& file : files) FInitial.push_back(UnreadCourseEntry(file, std::string(kCourseReading)));
  // The thread holds its own copy of files, as the constructor's vector is gone once it returns.
  FThread = std::thread([this, files] {
    ReadWithinBound(
        files, kMaxCourseListingBytes, &FStop,
        [this](size_t index, TReadCourse course) {
          const std::lock_guard lock(FMutex);
          FRead.emplace_back(index, std::move(course.Entry));
          return true;
        },
        [this, &files](size_t index) {
          const std::lock_guard lock(FMutex);
          FRead.emplace_back(index, UnreadCourseEntry(files[index], OverBoundStatus(files[index], kMaxCourseListingBytes)));
        });
    FDone = true;
  });
}

TCourseListing::~TCourseListing() {
  // Set before the join, or the destructor would wait for all the remaining files to be read.
  FStop = true;
  if (FThread.joinable()) FThread.join();
}

void TCourseListing::WaitUntilDone() {
  // Leaves FStop alone, so the whole list is read. The thread is not joinable afterwards, which
  // lets a second call and the destructor pass straight through.
  if (FThread.joinable()) FThread.join();
}

std::vector<std::pair<size_t, TCourseEntry>> TCourseListing::TakeRead() {
  const std::lock_guard lock(FMutex);
  std::vector<std::pair<size_t, TCourseEntry>> read;
  // The swap empties the queue, so a result is handed out once.
  read.swap(FRead);
  return read;
}

std::optional<std::string> FindCourseByHash(const std::string& dataFolder, const std::string& userCoursesFolder,
                                            const std::string& hash, size_t maxBytes) {
  std::optional<std::string> found;
  ReadWithinBound(
      ListCourseFiles(dataFolder, userCoursesFolder), maxBytes, nullptr,
      [&](size_t, const TReadCourse& course) {
        if (course.Entry.Ok() && course.Entry.Hash == hash) found = course.Entry.File;
        // Stops at the first match: of two identical files, the one in the data folder wins over
        // the player's.
        return !found;
      },
      [](size_t) {});
  return found;
}

}  // namespace velmora
