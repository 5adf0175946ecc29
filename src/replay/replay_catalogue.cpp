/*
 * Lists, names and prunes the replay files of a folder, taking the order of their names as the
 * order of their age. Listing and pruning both start from the ascending order of ReplayFiles: the
 * list reverses it, the pruning deletes from its front. A file with an unusable header still gets
 * an entry, which carries the reason.
 */
#include "replay/replay_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "replay/replay_file.h"

namespace velmora {

namespace {

std::vector<std::filesystem::path> ReplayFiles(const std::string& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  // With the error code, a folder that cannot be opened gives an empty list, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Only regular files: a FIFO named like a replay must not hang the menu.
    if (entry.path().extension() == ".replay" && entry.is_regular_file(error)) files.push_back(entry.path());
  }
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

}  // namespace

std::vector<TReplayEntry> ListReplays(const std::string& AFolder) {
  std::vector<TReplayEntry> entries;
  std::vector<std::filesystem::path> files = ReplayFiles(AFolder);
  std::reverse(files.begin(), files.end());
  for (const auto& file : files) {
    TReplayEntry entry;
    entry.FileName = file.string();
    try {
      const TReplay header = ReadReplayHeaderFile(entry.FileName);
      entry.Course = header.CourseName;
      entry.Date = LocalTime(header.StartedAt);
      entry.Winner = header.Fact("winner");
    } catch (const TReplayFileError& e) {
      // The throw came before any field was filled from the header, so the file name stands in for
      // the course, and Date and Winner stay empty.
      entry.Course = file.filename().string();
      entry.Problem = e.what();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string UnusedReplayFile(const std::string& AFolder, const std::string& AStem) {
  std::string file = AFolder + AStem + ".replay";
  std::error_code error;
  // Each round tests the name built in the round before, so the bare stem comes first: with it and
  // "_02" taken, "_03" is tested next.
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
  // AKeep is added on the left because files.size() - AKeep would wrap around when there are fewer
  // files than that. With 5 files and AKeep 3, files 0 and 1 go; a negative AKeep counts as 0 and
  // removes them all.
  for (size_t i = 0; i + static_cast<size_t>(std::max(AKeep, 0)) < files.size(); ++i) std::filesystem::remove(files[i], error);
}

}  // namespace velmora
