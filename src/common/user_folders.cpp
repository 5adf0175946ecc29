/*
 * Finds the per-user folders from environment variables, with the password database as the last
 * resort for the home folder. The data and cache lookups share one helper, which asks HomeFolder
 * when their variable holds no absolute path.
 */
#include "common/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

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
    const std::string home = HomeFolder();
    // An empty home would otherwise turn into a path at the file system's root, such as
    // "/.cache/velmora/".
    if (home.empty()) {
      return "";
    }
    base = home + "/" + fallback;
  }
  while (base.size() > 1 && base.back() == '/') {
    base.pop_back();
  }
  return base + "/velmora/";
}

}  // namespace

std::string HomeFolder() {
  std::string home;
  if (const char* const variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report, hence the fixed size. The strings of entry
    // live in this buffer, so pw_dir is copied into home before the buffer goes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
      home = found->pw_dir;
    }
  }
  // The size test leaves a home of "/" intact, since "" means that none was found.
  while (home.size() > 1 && home.back() == '/') {
    home.pop_back();
  }
  return home;
}

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace velmora
