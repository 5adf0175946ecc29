#pragma once

#include <string>

namespace velmora {

// Where what a player makes or earns is kept (courses, records, ghosts, replays):
// $XDG_DATA_HOME/velmora/, or ~/.local/share/velmora/; each ends in '/'. "" when neither
// variable names an absolute folder. Nothing is created here: callers make the sub-folder
// they write to when they first write (MakeFolders).
std::string UserDataFolder();

// What can be made again or fetched again (courses received from a host):
// $XDG_CACHE_HOME/velmora/, or ~/.cache/velmora/; "" as above.
std::string UserCacheFolder();

}  // namespace velmora
