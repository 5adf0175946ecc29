#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/file_handle.h"

namespace velmora {

namespace {

// Removes a temporary file unless the rename that makes it the real one succeeded.
class TemporaryFile {
public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!kept_) {
      ::unlink(path_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& Path() const { return path_; }
  void Keep() { kept_ = true; }

private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace

bool WriteFileAtomically(const std::string& targetName, const std::string& contents, mode_t mode) {
  const std::filesystem::path target(targetName);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  struct stat oldStatus {};
  const bool replacing = ::stat(targetName.c_str(), &oldStatus) == 0;
  // Same folder, so the rename stays on one file system and is atomic.
  std::string temporaryName = ".";  // hidden, so a folder listing does not show it in passing
  temporaryName += target.filename().string();
  temporaryName += ".XXXXXX";
  std::string pattern = (folder / temporaryName).string();
  TFileHandle file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!file.IsOpen()) {
    return false;
  }
  TemporaryFile temporary(pattern);
  if (::fchmod(file.Get(), replacing ? (oldStatus.st_mode & 07777) : mode) != 0) {
    return false;
  }
  if (replacing && (oldStatus.st_uid != ::geteuid() || oldStatus.st_gid != ::getegid())) {
    // Only root may give the file back to its owner; everyone else already is the owner, and a
    // failure just leaves the file ours, which is still readable and writable.
    [[maybe_unused]] const int ignored = ::fchown(file.Get(), oldStatus.st_uid, oldStatus.st_gid);
  }
  if (!WriteAllBytes(file.Get(), contents) || ::fsync(file.Get()) != 0) {
    return false;
  }
  if (!file.Close()) {
    return false;
  }
  if (::rename(temporary.Path().c_str(), targetName.c_str()) != 0) {
    return false;
  }
  temporary.Keep();
  // Make the rename itself durable. The contents are already in place, so a failure here is
  // no reason to report the write as failed.
  const TFileHandle folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderHandle.IsOpen()) {
    ::fsync(folderHandle.Get());
  }
  return true;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK so that a path that names a FIFO cannot hang the game in open().
  const TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.IsOpen()) {
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::size_t>(status.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(status.st_size));
  std::array<char, 16384> buffer{};  // bytes per read()
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (count == 0) {
      return text;
    }
    text.append(buffer.data(), static_cast<std::size_t>(count));
    // The file may have grown since fstat().
    if (text.size() > maxBytes) {
      return std::nullopt;
    }
  }
}

bool WriteAllBytes(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t count = ::write(fd, data.data(), data.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

bool MakeFolders(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path path(folder);
  if (std::filesystem::is_directory(path, error)) {
    return true;
  }
  std::filesystem::path built;
  for (const auto& part : path) {
    built /= part;
    if (std::filesystem::is_directory(built, error)) {
      continue;
    }
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return std::filesystem::is_directory(path, error);
}

}  // namespace velmora
