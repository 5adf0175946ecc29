/*
 * Reads version strings out of a named section of an ELF file, without loading or running that
 * file. ReadVersionText fills a TExeVersionInfo, whose ReadVersionInfo calls ReadVersionBlock;
 * that has ReadVersionSection copy the section's bytes and ParseVersionBlock turn them into a map.
 * A failure on the way down comes back as nullopt, and the fields are then left alone. Keys are
 * upper-cased both when stored and when looked up, so the two sides must keep using the same
 * conversion.
 */
#include "common/version_info.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/executable_path.h"
#include "common/file_handle.h"
#include "common/string_convert.h"

namespace velmora {

namespace {

// A version block is a few hundred bytes; a section this large is not one.
constexpr uint64_t MaxVersionBlockSize = 64 * 1024;  // bytes
// Section names of real programs take a few kilobytes.
constexpr uint64_t MaxSectionNamesSize = 1024 * 1024;  // bytes

const char* const VersionKeyPrefix = "StringFileInfo\\";
const char* const CodePage = "04E4";

// Reads from a file with every range checked against the file's size, so that offsets taken from
// a damaged header can never reach past the end.
class TBoundedFile {
public:
  explicit TBoundedFile(const std::string& fileName)
      // O_NONBLOCK so that a FIFO cannot hang the caller in open().
      : FFile(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat status {};
    // Only a regular file has a size that can bound the reads. Anything else leaves FUsable false,
    // and Read then refuses even zero bytes.
    if (FFile.IsOpen() && ::fstat(FFile.Get(), &status) == 0 && S_ISREG(status.st_mode)) {
      FSize = static_cast<uint64_t>(status.st_size);
      FUsable = true;
    }
  }

  uint64_t Size() const { return FSize; }

  bool Read(uint64_t offset, void* destination, uint64_t count) const {
    // Subtracting avoids the wrap that offset + count could suffer with huge header values. With a
    // size of 100, offset 90 and count 20, 20 > 10 refuses the read; the test before it keeps
    // FSize - offset from going below zero.
    if (!FUsable || offset > FSize || count > FSize - offset) {
      return false;
    }
    auto* bytes = static_cast<char*>(destination);
    while (count > 0) {
      // pread may deliver less than asked, so the loop goes on with the rest. It takes the offset
      // as an argument and leaves the file position alone, so reads do not depend on their order.
      const ssize_t done = ::pread(FFile.Get(), bytes, count, static_cast<off_t>(offset));
      if (done < 0 && errno == EINTR) {
        continue;
      }
      if (done <= 0) {
        return false;  // an error, or the file shrank under us
      }
      bytes += done;
      offset += static_cast<uint64_t>(done);
      count -= static_cast<uint64_t>(done);
    }
    return true;
  }

private:
  TFileHandle FFile;
  uint64_t FSize = 0;
  bool FUsable = false;
};

bool IsSupportedElf(const Elf64_Ehdr& header) {
  // The headers are read straight into Elf64 structs, so class, byte order and entry size must
  // match those structs exactly.
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
         header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
         header.e_ident[EI_VERSION] == EV_CURRENT && header.e_shentsize == sizeof(Elf64_Shdr);
}

std::optional<std::string> ReadSection(const TBoundedFile& file, const Elf64_Shdr& section,
                                       uint64_t maxSize) {
  // A NOBITS section takes up no bytes in the file, so its offset and size describe nothing to
  // read. The size limit comes before the allocation, which would otherwise follow whatever the
  // header claims.
  if (section.sh_type == SHT_NOBITS || section.sh_size > maxSize) {
    return std::nullopt;
  }
  std::string data(section.sh_size, '\0');
  if (!file.Read(section.sh_offset, data.data(), data.size())) {
    return std::nullopt;
  }
  return data;
}

std::optional<std::string> ReadVersionSection(const std::string& fileName) {
  const TBoundedFile file(fileName);
  Elf64_Ehdr header{};
  if (!file.Read(0, &header, sizeof(header)) || !IsSupportedElf(header) || header.e_shoff == 0) {
    return std::nullopt;
  }
  uint64_t sectionCount = header.e_shnum;
  uint32_t namesIndex = header.e_shstrndx;
  if (sectionCount == 0 || namesIndex == SHN_XINDEX) {
    // Files with very many sections keep the real numbers in the first section header.
    Elf64_Shdr first{};
    if (!file.Read(header.e_shoff, &first, sizeof(first))) {
      return std::nullopt;
    }
    // Each number is replaced only when its own header field says so, as one can overflow without
    // the other.
    if (sectionCount == 0) {
      sectionCount = first.sh_size;
    }
    if (namesIndex == SHN_XINDEX) {
      namesIndex = first.sh_link;
    }
  }
  // Bounding the count by the file size first also keeps the allocation below reasonable.
  if (sectionCount == 0 || sectionCount > file.Size() / sizeof(Elf64_Shdr) ||
      namesIndex >= sectionCount) {
    return std::nullopt;
  }
  std::vector<Elf64_Shdr> sections(sectionCount);
  if (!file.Read(header.e_shoff, sections.data(), sectionCount * sizeof(Elf64_Shdr))) {
    return std::nullopt;
  }
  const std::optional<std::string> names = ReadSection(file, sections[namesIndex], MaxSectionNamesSize);
  if (!names) {
    return std::nullopt;
  }
  const std::string_view wanted(VersionSectionName);
  for (const Elf64_Shdr& section : sections) {
    // sh_name is an offset into the names section, not an index. It must lie inside, and the
    // name's NUL must be found there too, before the name is compared.
    if (section.sh_name >= names->size()) {
      continue;
    }
    const std::size_t nameEnd = names->find('\0', section.sh_name);
    if (nameEnd == std::string::npos ||
        std::string_view(*names).substr(section.sh_name, nameEnd - section.sh_name) != wanted) {
      continue;
    }
    // The first section with the wanted name decides: if it cannot be read, no later one is tried.
    return ReadSection(file, section, MaxVersionBlockSize);
  }
  return std::nullopt;
}

// The next NUL-terminated string at position, or nothing when the NUL is missing.
std::optional<std::string_view> NextString(std::string_view block, std::size_t& position) {
  const std::size_t end = block.find('\0', position);
  if (end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view text = block.substr(position, end - position);
  // Stepping over the NUL may leave position equal to the block's size, which ends the caller's
  // loop. On failure position is not moved.
  position = end + 1;
  return text;
}

std::string IsoFileDate(const std::string& fileName) {
  struct stat status {};
  if (::stat(fileName.c_str(), &status) != 0) {
    return {};
  }
  std::tm local{};
  if (::localtime_r(&status.st_mtime, &local) == nullptr) {
    return {};
  }
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d", &local);
  return std::string(text.data(), length);
}

}  // namespace

std::optional<TVersionStrings> ParseVersionBlock(std::string_view block) {
  // The magic includes its NUL, so a longer word such as "VelmoraVersion12" does not pass.
  if (!block.starts_with(VersionBlockMagic)) {
    return std::nullopt;
  }
  TVersionStrings strings;
  std::size_t position = VersionBlockMagic.size();
  // For the entries "a" NUL "b" NUL NUL, the path starts at 16, the value at 18, and the empty
  // path at 20 ends the loop.
  while (position < block.size()) {
    const std::optional<std::string_view> path = NextString(block, position);
    if (!path) {
      return std::nullopt;
    }
    if (path->empty()) {
      break;
    }
    const std::optional<std::string_view> value = NextString(block, position);
    if (!value) {
      return std::nullopt;
    }
    // emplace leaves an existing key alone, which makes the first of repeated paths count. The
    // strings are copied because the views point into the caller's block, which in
    // ReadVersionBlock is a local.
    strings.emplace(UpperCaseAscii(std::string(*path)), std::string(*value));
  }
  return strings;
}

std::optional<TVersionStrings> ReadVersionBlock(const std::string& fileName) {
  const std::optional<std::string> section = ReadVersionSection(fileName);
  if (!section) {
    return std::nullopt;
  }
  return ParseVersionBlock(*section);
}

TExeVersionInfo::TExeVersionInfo() : Language("040B"), FileName(ExecutablePath()) {}

void TExeVersionInfo::ReadVersionInfo() {
  const std::optional<TVersionStrings> strings = ReadVersionBlock(FileName);
  if (!strings) {
    return;
  }
  // With Language "040B" this gives "STRINGFILEINFO\040B04E4\", matching the upper-cased keys of
  // the map.
  const std::string prefix = UpperCaseAscii(VersionKeyPrefix + Language + CodePage + "\\");
  const auto lookUp = [&](const char* key) {
    const auto found = strings->find(prefix + UpperCaseAscii(key));
    return found != strings->end() ? found->second : std::string();
  };
  CompanyName = lookUp("CompanyName");
  FileDescription = lookUp("FileDescription");
  FileVersion = lookUp("FileVersion");
  InternalName = lookUp("InternalName");
  LegalCopyright = lookUp("LegalCopyright");
  LegalTradeMarks = lookUp("LegalTradeMarks");
  OriginalFilename = lookUp("OriginalFilename");
  ProductName = lookUp("ProductName");
  ProductVersion = lookUp("ProductVersion");
  Comments = lookUp("Comments");
  // The date comes from the file system, not from the block, and becomes empty if the file's
  // status cannot be read.
  FileDate = IsoFileDate(FileName);
}

std::string ReadVersionText(const std::string& fileName) {
  TExeVersionInfo info;
  // FileName starts as the running executable, so it must be replaced before the read. The object
  // is new, so without a block both strings joined below are still empty.
  info.FileName = fileName;
  info.ReadVersionInfo();
  return info.FileVersion + " " + info.FileDescription;
}

}  // namespace velmora
