#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Program version information on Linux.
//
// Windows keeps a version resource inside every executable; players compare versions over the
// network and the About box shows them. Here the same strings live in an ELF section named
// "velmora_version" inside the executable (or any shared object), laid out as a small string
// table:
//
//   magic    "VelmoraVersion1" followed by a NUL (16 bytes)
//   entries  path NUL value NUL, repeated; the path mirrors the resource's string path, e.g.
//            "StringFileInfo\040B04E4\FileVersion" NUL "0.5.1.17" NUL
//            (backslashes; language "040B", code page "04E4")
//   end      an empty path (a lone NUL), or simply the end of the section
//
// Bytes after the end (alignment padding) are ignored. A block with the wrong magic, or whose
// last path or value runs into the end of the section without its NUL, is rejected as a whole.
// Paths compare ASCII case-insensitively; when a path repeats, its first value counts.

inline constexpr char VersionSectionName[] = "velmora_version";
inline constexpr std::string_view VersionBlockMagic{"VelmoraVersion1\0", 16};

// Upper-cased path -> value.
using TVersionStrings = std::map<std::string, std::string>;

// The strings of a block, or nothing when it is malformed.
std::optional<TVersionStrings> ParseVersionBlock(std::string_view block);

// The strings of the version block of an ELF file (64-bit little-endian), or nothing when the
// file cannot be read, is not such an ELF file, is damaged, or has no usable block.
std::optional<TVersionStrings> ReadVersionBlock(const std::string& fileName);

class TExeVersionInfo {
public:
  // Language "040B" and FileName the running executable; everything else empty.
  TExeVersionInfo();

  // Fills the fields below from FileName's version block, looking each key up under
  // "StringFileInfo\" + Language + "04E4\"; a key the block lacks becomes empty. FileDate becomes
  // the file's modification date in local time as an ISO date ("2024-03-09"). When the file
  // cannot be read or has no block, every field stays as it was.
  void ReadVersionInfo();

  std::string Language;
  std::string FileName;
  std::string CompanyName;
  std::string FileDescription;
  std::string FileVersion;
  std::string InternalName;
  std::string LegalCopyright;
  std::string LegalTradeMarks;
  std::string OriginalFilename;
  std::string ProductName;
  std::string ProductVersion;
  std::string Comments;
  std::string FileDate;
};

// FileVersion + " " + FileDescription of the given file: "0.5.1.17 " for the game, a single
// space for a file without a block.
std::string ReadVersionText(const std::string& fileName);

}  // namespace velmora
