#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmora::tests {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TTempFolder {
public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      FPath = pattern;
    }
  }
  ~TTempFolder() {
    if (!FPath.empty()) {
      std::error_code ignored;
      // Read-only files inside would not stop removal, but a read-only folder would.
      std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(FPath, ignored);
    }
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

}  // namespace velmora::tests
