/*
 * Tests by actually writing whether the settings folder and the player's files folder take new
 * files, and turns refusals into one sentence for the player. Each distinct folder is tried once
 * per call, settings first.
 */
#include "replay/storage_warning.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "common/settings.h"
#include "replay/player_files.h"

namespace velmora {

bool FolderTakesFiles(const std::string& folder) {
  if (folder.empty() || !MakeFolders(folder)) return false;
  std::string pattern = folder;
  if (pattern.back() != '/') pattern += '/';
  pattern += ".velmora-write-check-XXXXXX";
  // mkostemp overwrites the X's with the name it chose, so it needs a writable, null-terminated
  // copy; unlink then removes the file by that name.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int file = ::mkostemp(name.data(), O_CLOEXEC);
  if (file < 0) return false;
  // One byte: a full disk refuses data even where it still makes an empty file.
  const bool written = ::write(file, "x", 1) == 1;
  ::close(file);
  ::unlink(name.data());
  return written;
}

std::string StorageWarning(const std::string& settingsFolder, const std::string& playerFolder) {
  std::vector<std::string_view> lost;
  std::string where;
  const auto check = [&](const std::string& folder, std::string_view what) {
    if (FolderTakesFiles(folder)) return;
    lost.push_back(what);
    // When both folders fail, only the first one's reason is shown.
    if (where.empty()) where = folder.empty() ? "there is no home folder" : folder + " cannot be written";
  };
  check(settingsFolder, "settings");
  if (playerFolder != settingsFolder) {
    check(playerFolder, "records and replays");
  } else if (!lost.empty()) {
    // A shared folder is not tried again: its failure counts for both kinds, and two entries keep
    // the "Nothing is saved" wording.
    lost.push_back("records and replays");
  }
  if (lost.empty()) return "";
  std::string text = "Nothing is saved: ";
  if (lost.size() == 1) {
    text = std::string(lost[0] == "settings" ? "Settings are" : "Records and replays are") + " not saved: ";
  }
  return text + where;
}

std::string CurrentStorageWarning() { return StorageWarning(SettingsFolder(), PlayerFilesFolder()); }

}  // namespace velmora
