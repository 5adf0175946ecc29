#pragma once

#include <string>

namespace velmora {

// Whether a new file can be made in the folder (made first when missing); false for "".
// Tried for real with a file that is removed again: permission bits, read-only mounts, full
// disks and quotas all answer the same way.
bool FolderTakesFiles(const std::string& folder);

// What to tell the player once at start when what the game keeps would be lost: "" when the
// settings folder and the player's files folder both take files. A folder of "" is one that
// could not be named at all (no home folder).
std::string StorageWarning(const std::string& settingsFolder, const std::string& playerFolder);

// StorageWarning for the folders this game uses.
std::string CurrentStorageWarning();

}  // namespace velmora
