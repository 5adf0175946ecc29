#include "common/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/atomic_file.h"
#include "common/executable_path.h"
#include "common/file_handle.h"
#include "common/user_folders.h"

// Only the narrow-character INI class is used; the wide-character converters would need sources
// that the system package does not ship. Debian's header hides the template bodies behind
// SI_IMPLEMENTATION so that they come from libsimpleini, which drags ICU in with it; this file is
// the library's only user, so it takes them from the header instead.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace velmora {

namespace {

constexpr std::string_view ErrorText = "ERROR";

// A settings file is a few hundred bytes; anything this large is not one, and reading it
// whole could exhaust memory.
constexpr off_t MaxSettingsFileSize = 16 * 1024 * 1024;  // bytes

// Set by tests that give the program a folder of their own; empty means the executable's.
std::string GProgramFolderForTesting;

std::string ResolveFileName(const std::string& fileName) {
  return fileName.empty() ? SettingsFileName() : fileName;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool HasOuterBlank(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  return isBlank(text.front()) || isBlank(text.back());
}

// Only names that read back as the same section or key after a round trip through the file.
bool IsUsableSection(std::string_view section) {
  return !section.empty() && !HasLineBreak(section) && !HasOuterBlank(section) &&
         section.find(']') == std::string_view::npos;
}

bool IsUsableIdent(std::string_view ident) {
  return !ident.empty() && !HasLineBreak(ident) && !HasOuterBlank(ident) &&
         ident.find('=') == std::string_view::npos && ident.front() != ';' &&
         ident.front() != '#' && ident.front() != '[';
}

// The whole file, or nothing when it is missing, unreadable, not a regular file or too large.
std::optional<std::string> ReadTextFile(const std::string& path) {
  return ReadSmallFile(path, static_cast<std::size_t>(MaxSettingsFileSize));
}

bool LoadIni(std::string text, CSimpleIniA& ini) {
  // The parser stops at the first NUL byte. Treating NULs as line breaks means a zero-filled
  // stretch, which a crash can leave behind on some file systems, hides no keys after it.
  std::replace(text.begin(), text.end(), '\0', '\n');
  return ini.LoadData(text) >= 0;
}

// What tells one state of a file from another without reading it. A hand edit, an editor's
// save-and-rename and our own writes all change at least one of these.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  timespec Changed{};

  bool operator==(const TFileIdentity& other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec &&
           Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
  }
};

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return TFileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// The last file parsed, kept until the file changes on disk. Every setting the game reads at
// start-up goes through here, and parsing the whole file once per key made a large file cost
// seconds; a stat per key still sees a value the player edits while the game runs.
class TParsedSettings {
 public:
  // The parsed file at path, parsed again only when it changed since the last call; nullptr
  // when it cannot be read or parsed.
  CSimpleIniA* Get(const std::string& path) {
    const std::optional<TFileIdentity> identity = IdentityOf(path);
    if (!identity) {
      Forget();
      return nullptr;
    }
    if (FIni && FPath == path && FIdentity == *identity && !FRacy) {
      return FIni.get();
    }
    Forget();
    const std::optional<std::string> text = ReadTextFile(path);
    auto ini = std::make_unique<CSimpleIniA>();
    ini->SetSpaces(false);  // "Key=Value", the way hand-edited settings files usually look
    if (!text || !LoadIni(*text, *ini)) {
      return nullptr;
    }
    // Taken before the read: a change made while reading shows as a change next time.
    FPath = path;
    FIdentity = *identity;
    FIni = std::move(ini);
    FRacy = ChangedJustNow(*identity);
    return FIni.get();
  }

  // After this process wrote the file from the parsed state it holds.
  void Written(const std::string& path) {
    const std::optional<TFileIdentity> identity = IdentityOf(path);
    if (!identity || !FIni || FPath != path) {
      Forget();
      return;
    }
    FIdentity = *identity;
    FRacy = false;
  }

  void Forget() {
    FIni.reset();
    FPath.clear();
  }

 private:
  std::string FPath;
  TFileIdentity FIdentity;
  std::unique_ptr<CSimpleIniA> FIni;
  // File times tick only every few milliseconds: a file changed in the tick it was read in
  // could change again without its identity showing it, so it is not trusted until it ages.
  bool FRacy = false;

  static bool ChangedJustNow(const TFileIdentity& identity) {
    constexpr double kTimeTick = 0.1;  // s, well above any file system's time step
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto seconds = [](const timespec& t) { return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec); };
    return seconds(now) - seconds(identity.Modified) < kTimeTick || seconds(now) - seconds(identity.Changed) < kTimeTick;
  }
};

std::mutex GParsedMutex;
TParsedSettings GParsed;

// Overwrites the file itself: for a writable file in a folder where no temporary file can be
// made. The file is never shorter than needed while it is written (truncated only at the end),
// but a crash halfway can leave a mix; WriteFileAtomically is preferred wherever the folder allows.
bool RewriteFileInPlace(const std::filesystem::path& target, const std::string& contents) {
  TFileHandle file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!file.IsOpen()) {
    return false;
  }
  if (!WriteAllBytes(file.Get(), contents) ||
      ::ftruncate(file.Get(), static_cast<off_t>(contents.size())) != 0 ||
      ::fsync(file.Get()) != 0) {
    return false;
  }
  return file.Close();
}

// Whether a new file can be made in the folder. Like the file itself, a folder without any write
// bit counts as read-only even for root, who could write it anyway.
bool FolderTakesNewFiles(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 &&
         (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

void SetProgramFolderForTesting(const std::string& folder) {
  GProgramFolderForTesting = folder;
  if (!folder.empty() && folder.back() != '/') {
    GProgramFolderForTesting += '/';
  }
}

std::string ProgramFolder() {
  if (!GProgramFolderForTesting.empty()) {
    return GProgramFolderForTesting;
  }
  const std::string exe = ExecutablePath();
  if (exe.empty()) {
    return "./";
  }
  std::string folder = std::filesystem::path(exe).parent_path().string();
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  return folder;
}

namespace {

// $XDG_CONFIG_HOME/velmora/, or ~/.config/velmora/; "" when neither can be named.
std::string UserConfigFolder() {
  std::string base;
  const char* const configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && configHome[0] == '/') {
    base = configHome;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) {
      return "";
    }
    base = home + "/.config";
  }
  return base + "/velmora/";
}

}  // namespace

std::string SettingsFolderFor(const std::string& programFolder) {
  const std::string besideProgram = programFolder + "settings.ini";
  struct stat status {};
  if (::stat(besideProgram.c_str(), &status) == 0) {
    return programFolder;
  }
  std::error_code error;
  if (std::filesystem::is_directory(programFolder + "data", error) && FolderTakesNewFiles(besideProgram)) {
    return programFolder;
  }
  const std::string userFolder = UserConfigFolder();
  if (userFolder.empty()) {
    // Nowhere of the player's own: keeping nothing beats filling a system folder such as
    // /usr/bin with settings and replays.
    return "";
  }
  // Private, as the base directory rules ask; a folder that cannot be made shows up as a
  // settings file that cannot be written, which the game already lives with.
  if (std::filesystem::create_directories(userFolder, error)) {
    std::filesystem::permissions(userFolder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  return userFolder;
}

std::string SettingsFolder() {
  // A test's own program folder is its settings folder too, whatever it holds.
  if (!GProgramFolderForTesting.empty()) {
    return GProgramFolderForTesting;
  }
  return SettingsFolderFor(ProgramFolder());
}

std::string SettingsFileName() {
  const std::string folder = SettingsFolder();
  return folder.empty() ? "" : folder + "settings.ini";
}

std::string ReadSetting(const std::string& Section, const std::string& Ident,
                        const std::string& FileName) {
  if (!IsUsableSection(Section) || !IsUsableIdent(Ident)) {
    return std::string(ErrorText);
  }
  const std::string path = ResolveFileName(FileName);
  if (path.empty()) {
    return std::string(ErrorText);
  }
  const std::lock_guard lock(GParsedMutex);
  const CSimpleIniA* const ini = GParsed.Get(path);
  if (ini == nullptr) {
    return std::string(ErrorText);
  }
  const char* const value = ini->GetValue(Section.c_str(), Ident.c_str(), nullptr);
  return std::string(value != nullptr ? std::string_view(value) : ErrorText);
}

bool WriteSetting(const std::string& Section, const std::string& Ident, const std::string& Value,
                  const std::string& FileName) {
  if (!IsUsableSection(Section) || !IsUsableIdent(Ident) || HasLineBreak(Value)) {
    return false;
  }
  const std::string path = ResolveFileName(FileName);
  if (path.empty()) {
    return false;
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT || !FolderTakesNewFiles(path)) {
      return false;
    }
    TFileHandle created(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!created.IsOpen() || !created.Close()) {
      return false;
    }
  }
  // Write through a symbolic link to the file it names instead of replacing the link.
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error || ::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return false;
  }
  const std::lock_guard lock(GParsedMutex);
  CSimpleIniA* const ini = GParsed.Get(target.string());
  if (ini == nullptr) {
    return false;
  }
  std::string contents;
  if (ini->SetValue(Section.c_str(), Ident.c_str(), Value.c_str()) < 0 || ini->Save(contents) < 0) {
    GParsed.Forget();
    return false;
  }
  const bool written = FolderTakesNewFiles(target) ? WriteFileAtomically(target.string(), contents)
                                                   : RewriteFileInPlace(target, contents);
  if (written) {
    GParsed.Written(target.string());
  } else {
    // The parsed state now holds a value the file does not: read the file again next time.
    GParsed.Forget();
  }
  return written;
}

bool EnsureSetting(const std::string& Section, const std::string& Ident, const std::string& Default,
                   const std::string& FileName) {
  const std::string current = ReadSetting(Section, Ident, FileName);
  if (current.empty() || current == ErrorText) {
    return WriteSetting(Section, Ident, Default, FileName);
  }
  return true;
}

}  // namespace velmora
