#pragma once

#include <string>

namespace velmora {

// The player's home folder without a trailing '/': $HOME when it names an absolute folder,
// else the one the password database gives this user (a service or root started with no
// HOME), else "".
std::string HomeFolder();

// Where what a player makes or earns is kept (courses, records, ghosts, replays):
// $XDG_DATA_HOME/velmora/, or ~/.local/share/velmora/; each ends in '/'. "" when neither
// the variable nor HomeFolder() names an absolute folder. Nothing is created here: callers make the sub-folder
// they write to when they first write (MakeFolders).
std::string UserDataFolder();

// What can be made again or fetched again (courses received from a host):
// $XDG_CACHE_HOME/velmora/, or ~/.cache/velmora/; "" as above.
std::string UserCacheFolder();

}  // namespace velmora
