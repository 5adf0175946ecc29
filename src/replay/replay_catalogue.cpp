/*
 * Lists the replays of a folder and of its kept subfolder, and moves, deletes, names and prunes
 * the files. ListReplays gathers the paths, sorts them newest first and reads a file only when the
 * table in ListedFiles has no row with the same path, size and time. That table lives as long as
 * the program and is shared with DeleteReplay, which drops the row of the file it removes. Age is
 * judged by file name alone, so names must begin with the start time.
 */
#include "replay/replay_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>
#include <system_error>

#include "replay/replay_file.h"

namespace velmora {

namespace {

std::vector<std::filesystem::path> ReplayFiles(const std::string& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  // A folder that is missing or cannot be opened sets the error and gives no entries, so the list
  // is just empty. The walk does not go into subfolders, which keeps kept replays out of it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Only regular files: a FIFO named like a replay must not hang the menu.
    if (entry.path().extension() == ".replay" && entry.is_regular_file(error)) files.push_back(entry.path());
  }
  // A directory gives its entries in no set order; PruneReplays needs the oldest first.
  std::sort(files.begin(), files.end());
  return files;
}

std::string LocalTime(int64_t unixSeconds) {
  const auto when = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// What a file read once says, for as long as the file stays as it was: the list opens often,
// and reading every replay whole each time would make the menu wait.
struct TListedFile {
  std::uintmax_t Size = 0;
  std::filesystem::file_time_type Time;
  TReplayEntry Entry;
};
std::map<std::string, TListedFile>& ListedFiles() {
  static std::map<std::string, TListedFile> files;
  return files;
}

TReplayEntry ReadEntry(const std::filesystem::path& file, bool kept) {
  TReplayEntry entry;
  entry.FileName = file.string();
  entry.Kept = kept;
  try {
    const TReplay replay = ReadReplayFile(entry.FileName);
    entry.Course = replay.CourseName;
    entry.Date = LocalTime(replay.StartedAt);
    entry.Winner = replay.Fact("winner");
    entry.Seconds = replay.Duration();
    entry.Cars = static_cast<int>(replay.Cars.size());
    if (replay.FrameCount() == 0) entry.Problem = "it holds no frames";
  } catch (const TReplayFileError& e) {
    // Nothing of the replay is at hand when reading fails, so the row shows the file's own name as
    // the course.
    entry.Course = file.filename().string();
    entry.Problem = e.what();
  }
  return entry;
}

}  // namespace

std::vector<TReplayEntry> ListReplays(const std::string& AFolder) {
  std::vector<std::pair<std::filesystem::path, bool>> files;
  for (const auto& file : ReplayFiles(AFolder)) files.emplace_back(file, false);
  // KeptReplayFolder only appends to the string, so the slash has to be there first.
  for (const auto& file : ReplayFiles(KeptReplayFolder(AFolder + "/"))) files.emplace_back(file, true);
  // Names begin with the start's date and time: by name is by age, in both folders.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first.filename() > b.first.filename(); });
  std::map<std::string, TListedFile>& known = ListedFiles();
  std::vector<TReplayEntry> entries;
  for (const auto& [file, kept] : files) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    const auto time = std::filesystem::last_write_time(file, error);
    const auto at = known.find(file.string());
    // Kept is remembered with the row, yet stays right after a move: the path is the key, so a
    // moved file is looked up under a new one and read again.
    if (at != known.end() && at->second.Size == size && at->second.Time == time) {
      entries.push_back(at->second.Entry);
      continue;
    }
    TListedFile listed{size, time, ReadEntry(file, kept)};
    entries.push_back(listed.Entry);
    known[file.string()] = std::move(listed);
  }
  return entries;
}

std::string KeptReplayFolder(const std::string& AFolder) { return AFolder + "kept/"; }

bool ToggleKeptReplay(const std::string& AFolder, const TReplayEntry& AEntry) {
  const std::filesystem::path from(AEntry.FileName);
  const std::filesystem::path folder(AEntry.Kept ? AFolder : KeptReplayFolder(AFolder));
  std::error_code error;
  // A folder that already exists is no error here. If it could not be made, the rename below fails
  // and reports it.
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path to = folder / from.filename();
  // Never over another file of the same name.
  if (std::filesystem::exists(to, error)) return false;
  std::filesystem::rename(from, to, error);
  return !error;
}

bool DeleteReplay(const TReplayEntry& AEntry) {
  std::error_code error;
  ListedFiles().erase(AEntry.FileName);
  // Removing a file that is already gone sets no error but returns false, so that counts as not
  // removed too.
  return std::filesystem::remove(AEntry.FileName, error) && !error;
}


std::string UnusedReplayFile(const std::string& AFolder, const std::string& AStem) {
  std::string file = AFolder + AStem + ".replay";
  std::error_code error;
  // With the plain name and "_02" taken, the third try is "_03". The two digits keep the names in
  // order, and '.' sorts before '_', so the plain name comes first.
  for (int i = 2; i <= 99 && std::filesystem::exists(file, error); ++i) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", i);
    file = AFolder + AStem + suffix + ".replay";
  }
  return file;
}

void PruneReplays(const std::string& AFolder, int AKeep) {
  const std::vector<std::filesystem::path> files = ReplayFiles(AFolder);
  std::error_code error;
  // The number to keep is added on the left because subtracting it from an unsigned size could
  // wrap. Five files with three to keep removes indexes 0 and 1; two files with three to keep
  // removes none. A negative AKeep counts as 0.
  for (size_t i = 0; i + static_cast<size_t>(std::max(AKeep, 0)) < files.size(); ++i) std::filesystem::remove(files[i], error);
}

}  // namespace velmora
