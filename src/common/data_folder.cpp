/*
 * Chooses the folder by probing the disk on each call; the error_code overloads make a failed
 * probe count as absent instead of throwing.
 */
#include "common/data_folder.h"

#include <filesystem>
#include <system_error>

#include "common/settings.h"

namespace velmora {

std::string DataFolderFor(const std::string& programFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const std::string beside = programFolder + "data/";
  if (fs::is_directory(beside, error)) {
    return beside;
  }
  // The first parent_path only drops the trailing slash: "/usr/bin/" becomes "/usr/bin", then
  // "/usr".
  const fs::path installed = fs::path(programFolder).parent_path().parent_path() / "share" / "velmora";
  if (fs::is_directory(installed, error)) {
    const fs::path clean = fs::weakly_canonical(installed, error);
    return (error ? installed : clean).string() + "/";
  }
  return beside;
}

std::string DataFolder() { return DataFolderFor(ProgramFolder()); }

}  // namespace velmora
