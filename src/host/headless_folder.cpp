#include "host/headless_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "common/settings.h"

namespace velmora {

THeadlessFolder::THeadlessFolder(const std::string& AFolder, const std::string& ADataFolder) {
  if (AFolder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-peer-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    FPath = pattern;
    FOwned = true;
  } else {
    FPath = AFolder;
    std::filesystem::create_directories(FPath);
  }
  std::error_code ignored;
  std::filesystem::remove(FPath / "data", ignored);
  std::filesystem::create_directory_symlink(ADataFolder, FPath / "data");
  SetProgramFolderForTesting(FPath.string() + "/");
  // No speech service here: say so, rather than look for voices.
  WriteSetting("General", "SpeechEngine", "-2");
}

THeadlessFolder::~THeadlessFolder() {
  if (!FOwned) return;
  std::error_code ignored;
  // The game moved into the data folder; it must not stand inside what goes.
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(FPath, ignored);
}

}  // namespace velmora
