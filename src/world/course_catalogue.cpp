/*
 * Turns course files on disk into list entries and entries into lines of text. ReadCourse does all
 * the reading and judging, and DescribeCourseFile and CourseIdentity each hand on a part of its
 * result. It goes from bytes to hash to summary to raceability, and a step that fails leaves its
 * reason in Status. CourseListFiles only settles which paths are looked at and in what order.
 */
#include "world/course_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/atomic_file.h"
#include "common/content_hash.h"
#include "common/user_folders.h"

namespace velmora {

namespace {

constexpr std::string_view kCourseExtension = ".dat";

std::string NameFromFile(const std::string& path) {
  // Only the last extension goes: "courses/a.b.dat" gives "a.b".
  return std::filesystem::path(path).stem().string();
}

// The .dat files directly in folder, by file name; none when the folder is missing.
std::vector<std::string> CourseFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // A missing folder sets error at construction, so the loop is not entered; an error while
  // stepping ends it with the files found so far.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::filesystem::path& path = it->path();
    if (path.extension() == kCourseExtension) files.push_back(path.string());
  }
  // Directory iteration has no defined order, so the sort is what keeps the list the same from
  // look to look.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string UserCoursesFolder() {
  const std::string base = UserDataFolder();
  // An empty base is passed on as it is; with "courses/" added it would name a folder under the
  // working directory.
  return base.empty() ? base : base + "courses/";
}

std::string CourseCacheFolder() {
  const std::string base = UserCacheFolder();
  return base.empty() ? base : base + "courses/";
}

TReadCourse ReadCourse(const std::string& path) {
  TReadCourse course;
  TCourseEntry& entry = course.Entry;
  entry.File = path;
  entry.Name = NameFromFile(path);
  // One byte past the bound tells a file that is too large from one that just fits.
  std::optional<std::string> bytes = ReadSmallFile(path, kMaxCourseFileBytes + 1);
  if (!bytes) {
    std::error_code error;
    const bool large = std::filesystem::is_regular_file(path, error) &&
                       std::filesystem::file_size(path, error) > kMaxCourseFileBytes;
    entry.Status = large ? "The course file " + path + " is larger than " +
                               std::to_string(kMaxCourseFileBytes / 1024) + " KiB; it is not loaded"
                         : "Cannot open the course file " + path;
    return course;
  }
  // Set before the file is parsed, so a file the loader refuses still has a hash. CourseIdentity
  // relies on this.
  entry.Hash = ContentHash(*bytes);
  std::string reason;
  course.Summary = SummarizeCourse(*bytes, path, reason);
  if (!course.Summary) {
    entry.Status = reason;
    return course;
  }
  if (!course.Summary->Name.empty()) entry.Name = course.Summary->Name;
  const std::string problem = RaceabilityProblem(*course.Summary, path);
  entry.Status = problem.empty() ? std::string(kCourseOk) : problem;
  entry.Laps = problem.empty() ? course.Summary->Laps : 0;
  entry.Picture = std::make_shared<const TCourseSummary>(CoursePicture(*course.Summary, kCoursePictureCells));
  // Moved out last, because the hash and the summary are both made from these bytes.
  course.Bytes = std::move(*bytes);
  return course;
}

TCourseEntry DescribeCourseFile(const std::string& path) { return ReadCourse(path).Entry; }

std::vector<std::string> CourseListFiles(const std::string& dataFolder, const std::string& userCoursesFolder) {
  std::vector<std::string> files;
  // The default course is listed even when it is missing: its reason says why a game has
  // nothing to start on.
  files.push_back(dataFolder + kDefaultCourseFile);
  for (std::string& file : CourseFilesIn(dataFolder + "courses/")) files.push_back(std::move(file));
  if (!userCoursesFolder.empty()) {
    for (std::string& file : CourseFilesIn(userCoursesFolder)) files.push_back(std::move(file));
  }
  return files;
}

TCourseEntry UnreadCourseEntry(const std::string& path, std::string status) {
  TCourseEntry entry;
  entry.File = path;
  entry.Name = NameFromFile(path);
  entry.Status = std::move(status);
  return entry;
}


std::optional<TCourseIdentity> CourseIdentity(const std::string& path) {
  TCourseEntry entry = DescribeCourseFile(path);
  // Empty only when the bytes could not be read; a file that was read but refused still has an
  // identity, under its file name.
  if (entry.Hash.empty()) return std::nullopt;
  return TCourseIdentity{std::move(entry.Hash), std::move(entry.Name)};
}

std::string EscapeCourseField(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      // Doubled so that a backslash followed by "t" in a name stays distinct from an escaped tab.
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative there
        // and count as a control character. As it is, such bytes pass unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          constexpr char kHex[] = "0123456789abcdef";
          escaped += "\\x";
          // High four bits first: 0x1b gives "1", then "b".
          escaped += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
          escaped += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

std::string FormatCourseLine(const TCourseEntry& entry) {
  return EscapeCourseField(entry.File) + "\t" + EscapeCourseField(entry.Name) + "\t" + std::to_string(entry.Laps) +
         "\t" + EscapeCourseField(entry.Status);
}

}  // namespace velmora
