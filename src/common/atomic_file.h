#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace velmora {

// Replaces (or creates) target with contents so that at every moment the file is either the
// complete old one or the complete new one: written beside it, synced, then renamed over it.
// A new file gets mode; an existing one keeps its mode and owner. False when any step fails,
// in which case the old file is untouched and no temporary file is left behind.
bool WriteFileAtomically(const std::string& target, const std::string& contents,
                         mode_t mode = 0644);

// The whole of a regular file of at most maxBytes, or nothing when it is missing, unreadable,
// not a regular file (a FIFO cannot hang the caller) or larger than that. Everything the game
// reads back from disk is untrusted, so the bound is the caller's to choose.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes);

// Writes all of data to fd, going on after short writes and interruptions.
bool WriteAllBytes(int fd, std::string_view data);

// Makes folder and its missing parents (mode 0700 for the ones it makes, as the user's own
// data is nobody else's business). True when the folder exists afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace velmora
