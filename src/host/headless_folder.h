#pragma once
#include <filesystem>
#include <string>

namespace velmora {

// The program folder of a game run with nobody at it (a test peer, the dedicated host): its
// settings.ini and a "data" link to the game's assets, so the main window's logic finds both
// where it looks for them. Given no folder it makes a temporary one and removes it again.
class THeadlessFolder {
 public:
  THeadlessFolder(const std::string& AFolder, const std::string& ADataFolder);
  ~THeadlessFolder();
  THeadlessFolder(const THeadlessFolder&) = delete;
  THeadlessFolder& operator=(const THeadlessFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
  bool FOwned = false;
};

}  // namespace velmora
