#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/course_summary.h"

namespace velmora {

inline constexpr std::string_view kCourseOk = "ok";

// Cells along the longer side of a listed course's picture.
inline constexpr size_t kCoursePictureCells = 64;

// The courses a player can choose: the game's own (map1.dat and courses/*.dat in the data
// folder) and the player's (courses/*.dat in the user data folder). Nothing is kept between
// looks, so a file dropped into a folder shows at the next one.
//
// An entry keeps only what the list shows and looks up, never the grid: a folder of large
// courses would otherwise be held whole in memory.
struct TCourseEntry {
  std::string File;     // the path the game opens
  std::string Name;     // the file's `!NAME`, else its name without folder and ".dat"
  int32_t Laps = 0;     // 0 for a course that cannot be raced
  std::string Status;   // kCourseOk, or the reason the game will not race it
  std::string Hash;     // ContentHash of the bytes; empty when they could not be read
  // CoursePicture of a course the loader takes; shared, as entries are copied about.
  std::shared_ptr<const TCourseSummary> Picture;
  bool Ok() const { return Status == kCourseOk; }
};

// The course every fresh game starts on, in the data folder.
inline constexpr const char* kDefaultCourseFile = "map1.dat";

// The player's own courses: UserDataFolder() + "courses/"; "" when there is no user folder.
std::string UserCoursesFolder();
// Courses received from hosts, by hash: UserCacheFolder() + "courses/"; "" as above.
std::string CourseCacheFolder();

// One file, read and judged as the loader will.
TCourseEntry DescribeCourseFile(const std::string& path);

// The same, keeping the bytes it judged and what they hold, so a game loads exactly the course
// it named and hashed without reading the file again. Summary is set, and Bytes filled, for
// every course the loader takes, raceable or not: a course named on purpose (the command line,
// the last one chosen) still loads and shows why it counts no laps.
struct TReadCourse {
  TCourseEntry Entry;
  std::string Bytes;
  std::optional<TCourseSummary> Summary;
};
TReadCourse ReadCourse(const std::string& path);

// Every course of the data folder (map1.dat first, then courses/ by file name) and of the user
// folder (by file name); missing folders give no entries. Both folders end in '/'. Read within
// the bounds of course_listing.h, as the game's list reads them.
// maxBytes: kMaxCourseListingBytes, which this header cannot name.
std::vector<TCourseEntry> ListCourses(const std::string& dataFolder, const std::string& userCoursesFolder,
                                      size_t maxBytes = size_t{256} << 20);

// The files ListCourses reads, in its order; and an entry for one not read (yet), named by its
// file, with the status given.
std::vector<std::string> CourseListFiles(const std::string& dataFolder, const std::string& userCoursesFolder);
TCourseEntry UnreadCourseEntry(const std::string& path, std::string status);

// A course file's identity, for whatever is kept per course (records, received copies): the
// content hash of its bytes and its name as listed. Nothing when the file cannot be read.
struct TCourseIdentity {
  std::string Hash;
  std::string Name;
};
std::optional<TCourseIdentity> CourseIdentity(const std::string& path);

// One catalogue line: file, name, laps and status, separated by tabs. A tab, line break or
// other control character inside a field is written as a C escape ("\t", "\n", "\x01"), and a
// backslash as "\\", so every course takes exactly one line of exactly four fields.
std::string EscapeCourseField(std::string_view text);
std::string FormatCourseLine(const TCourseEntry& entry);

}  // namespace velmora
