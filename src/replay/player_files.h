#pragma once

#include <string>

namespace velmora {

// The folder that keeps what a player earns (records, ghosts, replays), ending in '/': beside
// the executable when the settings are kept there (a build tree or an unpacked game), so one
// copy of the game keeps all its files together; otherwise UserDataFolder(). "" when there is
// nowhere to keep them.
std::string PlayerFilesFolder();

// Today's local date as YYYY-MM-DD, for the records' "when".
std::string TodayText();

}  // namespace velmora
