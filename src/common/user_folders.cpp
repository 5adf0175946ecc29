#include "common/user_folders.h"

#include <cstdlib>

namespace velmora {

namespace {

// The XDG base folder named by variable, else $HOME/fallback; relative values are ignored, as
// the XDG base directory rules ask.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* const value = std::getenv(variable);
  std::string base;
  if (value != nullptr && value[0] == '/') {
    base = value;
  } else {
    const char* const home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      return "";
    }
    base = std::string(home) + "/" + fallback;
  }
  while (base.size() > 1 && base.back() == '/') {
    base.pop_back();
  }
  return base + "/velmora/";
}

}  // namespace

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace velmora
