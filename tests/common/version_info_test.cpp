/*
 * Checks that version fields are read from a named section of an ELF file, and that a file without
 * a usable block leaves the caller's fields as they were. Most tests start from MarkedInfo, call
 * ReadVersionInfo and compare the result field by field or through Fields. The damage test loads a
 * good fixture into memory, locates its headers with FindLayout, changes a copy, writes it to a
 * temporary folder and reads it back. The last test hands byte strings straight to
 * ParseVersionBlock, with no file involved.
 */
#include "common/version_info.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/executable_path.h"
#include "common/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const std::string GameBlockFile = VELMORA_FIXTURE_GAME_BLOCK;
const std::string NoBlockFile = VELMORA_FIXTURE_NO_BLOCK;
const std::string OtherLanguageFile = VELMORA_FIXTURE_OTHER_LANGUAGE;
const std::string CompanyOnlyFile = VELMORA_FIXTURE_COMPANY_ONLY;

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // A new file rather than a truncated one: ext4 flushes files that were truncated and
  // rewritten, which would make the many rounds below crawl.
  fs::remove(path);
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the caller reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every string field, so that "left unchanged" can be checked in one comparison.
std::vector<std::string> Fields(const TExeVersionInfo& info) {
  // Language and FileName must stay first: the test of a fresh info skips them by starting at
  // index 2. A new string field belongs both here and in MarkedInfo.
  return {info.Language,       info.FileName,         info.CompanyName,     info.FileDescription,
          info.FileVersion,    info.InternalName,     info.LegalCopyright,  info.LegalTradeMarks,
          info.OriginalFilename, info.ProductName,    info.ProductVersion,  info.Comments,
          info.FileDate};
}

// An info whose fields (apart from Language and FileName) hold a marker, to see which ones a
// read overwrote.
TExeVersionInfo MarkedInfo(const std::string& fileName) {
  // Language keeps its default, so a read looks for the game's own language unless the test
  // changes it.
  TExeVersionInfo info;
  info.FileName = fileName;
  for (std::string* field :
       {&info.CompanyName, &info.FileDescription, &info.FileVersion, &info.InternalName,
        &info.LegalCopyright, &info.LegalTradeMarks, &info.OriginalFilename, &info.ProductName,
        &info.ProductVersion, &info.Comments, &info.FileDate}) {
    *field = "untouched";
  }
  return info;
}

bool IsIsoDate(const std::string& text) {
  std::tm parts{};
  std::istringstream stream(text);
  stream >> std::get_time(&parts, "%Y-%m-%d");
  // The length is checked because get_time also takes months and days without a leading zero, so
  // 2024-3-9 would parse, and it ignores text after the date.
  return text.size() == 10 && !stream.fail();
}

TEST(VersionInfoTest, StartsWithTheGamesLanguageAndTheRunningProgram) {
  const TExeVersionInfo info;
  EXPECT_EQ(info.Language, "040B");
  EXPECT_EQ(info.FileName, ExecutablePath());
  EXPECT_TRUE(fs::path(info.FileName).is_absolute());
  const std::vector<std::string> fields = Fields(info);
  for (std::size_t i = 2; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i], "") << "field " << i;
  }
}

// The test program links the common library like the game does, so it must carry the block.
TEST(VersionInfoTest, ProgramsLinkingTheLibraryCarryTheGamesBlock) {
  TExeVersionInfo info;
  // FileName is still the running program here, so this reads the test binary itself.
  info.ReadVersionInfo();
  EXPECT_EQ(info.FileVersion, "0.5.1.17");
  EXPECT_EQ(info.FileDescription, "");
  EXPECT_EQ(info.CompanyName, "");
  EXPECT_TRUE(IsIsoDate(info.FileDate)) << info.FileDate;
  // The space stays even when nothing follows it; with no version either, the result is a single
  // space.
  EXPECT_EQ(ReadVersionText(ExecutablePath()), "0.5.1.17 ");
}

TEST(VersionInfoTest, ReadsTheFixtureLibraries) {
  // The markers tell two outcomes apart: once a block is found, a missing key becomes empty,
  // whereas without a block the field would still say untouched.
  TExeVersionInfo game = MarkedInfo(GameBlockFile);
  game.ReadVersionInfo();
  EXPECT_EQ(game.FileVersion, "0.5.1.17");
  for (const std::string* field : {&game.FileDescription, &game.CompanyName, &game.ProductName,
                                   &game.Comments, &game.LegalTradeMarks}) {
    EXPECT_EQ(*field, "") << "keys the block lacks read as empty";
  }
  EXPECT_TRUE(IsIsoDate(game.FileDate)) << game.FileDate;

  TExeVersionInfo company = MarkedInfo(CompanyOnlyFile);
  company.ReadVersionInfo();
  EXPECT_EQ(company.CompanyName, "Velmora Team");
  EXPECT_EQ(company.FileVersion, "2.0.0.1");
  EXPECT_EQ(company.LegalCopyright, "(c) Velmora Team");
  EXPECT_EQ(company.Comments, "Fixture");
  EXPECT_EQ(company.FileDescription, "");
  EXPECT_EQ(company.ProductVersion, "");

  // A block in another language has none of the game language's keys...
  TExeVersionInfo english = MarkedInfo(OtherLanguageFile);
  english.ReadVersionInfo();
  EXPECT_EQ(english.FileVersion, "");
  EXPECT_EQ(english.FileDescription, "");
  // The date depends on a block being there, not on its language.
  EXPECT_TRUE(IsIsoDate(english.FileDate));
  // ...until asked for that language.
  english.Language = "0409";
  english.ReadVersionInfo();
  EXPECT_EQ(english.FileVersion, "1.2.3.4");
  EXPECT_EQ(english.FileDescription, "English build");
  EXPECT_EQ(english.ProductName, "Velmora");

  EXPECT_EQ(ReadVersionText(GameBlockFile), "0.5.1.17 ");
  EXPECT_EQ(ReadVersionText(CompanyOnlyFile), "2.0.0.1 ");
  EXPECT_EQ(ReadVersionText(OtherLanguageFile), " ");
}

TEST(VersionInfoTest, FilesWithoutABlockLeaveEveryFieldAlone) {
  const velmora::tests::TTempFolder folder;
  const std::string garbage = folder.File("garbage.bin");
  std::mt19937 random(7);
  std::string bytes(4096, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random());
  }
  WriteBytes(garbage, bytes);
  const std::string text = folder.File("readme.txt");
  WriteBytes(text, "Velmora\n");
  const std::string empty = folder.File("empty");
  WriteBytes(empty, "");

  for (const std::string& fileName :
       {NoBlockFile, garbage, text, empty, folder.File("missing.so"), folder.Path().string(),
        std::string("/dev/null"), std::string()}) {
    SCOPED_TRACE(fileName);
    TExeVersionInfo info = MarkedInfo(fileName);
    const std::vector<std::string> before = Fields(info);
    info.ReadVersionInfo();
    // FileDate is compared too: several of these files exist and have a modification time, yet no
    // date may be filled in without a block.
    EXPECT_EQ(Fields(info), before);
    EXPECT_EQ(ReadVersionText(fileName), " ");
  }
}

TEST(VersionInfoTest, FileDateIsTheLocalModificationDay) {
  const velmora::tests::TTempFolder folder;
  const std::string copy = folder.File("velmora.so");
  fs::copy_file(GameBlockFile, copy);
  std::tm noon{};
  noon.tm_year = 2024 - 1900;
  noon.tm_mon = 2;  // March
  noon.tm_mday = 9;
  // Noon leaves room for an hour's shift without changing the day, and the -1 below lets mktime
  // work out daylight saving.
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&noon), 0}, {std::mktime(&noon), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);

  TExeVersionInfo info = MarkedInfo(copy);
  info.ReadVersionInfo();
  EXPECT_EQ(info.FileDate, "2024-03-09");
}

// Where the interesting parts of a real ELF file are, to damage them on purpose.
struct TElfLayout {
  Elf64_Ehdr Header{};
  // 0 means not found, which is unambiguous because offset 0 holds the ELF header.
  std::size_t VersionHeaderAt = 0;  // file offset of the version section's header
  std::size_t NamesHeaderAt = 0;
  Elf64_Shdr Version{};
};

// Finds the version section by name, going through the section that holds the names. Offsets are
// used without a range check, so pass only an intact 64-bit file, never a damaged copy.
TElfLayout FindLayout(const std::string& bytes) {
  TElfLayout layout;
  std::memcpy(&layout.Header, bytes.data(), sizeof(layout.Header));
  const auto headerAt = [&](std::size_t index) {
    // Headers are 64 bytes each: with e_shoff 1000, index 3 is at 1000 + 3 * 64 = 1192.
    return static_cast<std::size_t>(layout.Header.e_shoff) + index * sizeof(Elf64_Shdr);
  };
  layout.NamesHeaderAt = headerAt(layout.Header.e_shstrndx);
  Elf64_Shdr names{};
  std::memcpy(&names, bytes.data() + layout.NamesHeaderAt, sizeof(names));
  for (std::size_t i = 0; i < layout.Header.e_shnum; ++i) {
    Elf64_Shdr section{};
    std::memcpy(&section, bytes.data() + headerAt(i), sizeof(section));
    // sh_name is not text but a byte offset into the names section, where each name ends with a
    // NUL.
    if (std::strcmp(bytes.data() + names.sh_offset + section.sh_name, VersionSectionName) == 0) {
      layout.VersionHeaderAt = headerAt(i);
      layout.Version = section;
    }
  }
  return layout;
}

// Callers spell out T because it sets how many bytes are overwritten: e_shnum needs uint16_t, and
// a wider type would also change what follows it.
template <class T>
void Poke(std::string& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(value));
}

TEST(VersionInfoTest, DamagedElfFilesAreRejectedSafely) {
  const std::string original = ReadBytes(GameBlockFile);
  const TElfLayout layout = FindLayout(original);
  // With an offset of 0 the section damage below would land in the ELF header instead.
  ASSERT_NE(layout.VersionHeaderAt, 0u);
  const std::size_t size = original.size();
  const std::size_t ehdr = 0;
  const std::size_t version = layout.VersionHeaderAt;
  const std::size_t names = layout.NamesHeaderAt;
  // This is 2^64 - 5, so adding a size to it wraps: huge + 64 is 59, which would pass a plain
  // check of offset plus size against the file's length.
  const uint64_t huge = ~uint64_t{0} - 4;

  const struct {
    const char* Name;
    // A plain function pointer, so the lambdas cannot capture; the place and value come in as
    // arguments from the same row.
    void (*Damage)(std::string&, std::size_t at, uint64_t value);
    std::size_t At;
    uint64_t Value;
  } cases[] = {
      {"32-bit class", [](std::string& b, std::size_t, uint64_t) { b[EI_CLASS] = ELFCLASS32; }, 0, 0},
      {"big-endian", [](std::string& b, std::size_t, uint64_t) { b[EI_DATA] = ELFDATA2MSB; }, 0, 0},
      {"no magic", [](std::string& b, std::size_t, uint64_t) { b[1] = 'X'; }, 0, 0},
      {"table past the end", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint64_t>(b, a, v); },
       ehdr + offsetof(Elf64_Ehdr, e_shoff), size},
      {"table offset overflows", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint64_t>(b, a, v); },
       ehdr + offsetof(Elf64_Ehdr, e_shoff), huge},
      {"too many sections", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint16_t>(b, a, static_cast<uint16_t>(v)); },
       ehdr + offsetof(Elf64_Ehdr, e_shnum), 0xFEFF},
      {"odd header size", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint16_t>(b, a, static_cast<uint16_t>(v)); },
       ehdr + offsetof(Elf64_Ehdr, e_shentsize), 32},
      {"names index out of range", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint16_t>(b, a, static_cast<uint16_t>(v)); },
       ehdr + offsetof(Elf64_Ehdr, e_shstrndx), 0xFEFF},
      {"extended count, huge", [](std::string& b, std::size_t a, uint64_t) {
         Poke<uint16_t>(b, a, 0);  // e_shnum 0: the count is in the first section header
         Elf64_Ehdr h{};
         std::memcpy(&h, b.data(), sizeof(h));
         // All ones as the count: times 64 bytes a header, the table size no longer fits in 64
         // bits.
         Poke<uint64_t>(b, h.e_shoff + offsetof(Elf64_Shdr, sh_size), ~uint64_t{0});
       }, ehdr + offsetof(Elf64_Ehdr, e_shnum), 0},
      {"names beyond the file", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint64_t>(b, a, v); },
       names + offsetof(Elf64_Shdr, sh_offset), huge},
      {"names too large", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint64_t>(b, a, v); },
       names + offsetof(Elf64_Shdr, sh_size), huge},
      {"name offset out of range", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint32_t>(b, a, static_cast<uint32_t>(v)); },
       version + offsetof(Elf64_Shdr, sh_name), 0xFFFFFFF0},
      {"block offset overflows", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint64_t>(b, a, v); },
       version + offsetof(Elf64_Shdr, sh_offset), huge},
      {"block past the end", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint64_t>(b, a, v); },
       version + offsetof(Elf64_Shdr, sh_size), size},
      {"block without bits", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint32_t>(b, a, static_cast<uint32_t>(v)); },
       version + offsetof(Elf64_Shdr, sh_type), SHT_NOBITS},
      {"block cut inside a value", [](std::string& b, std::size_t a, uint64_t v) { Poke<uint64_t>(b, a, v); },
       version + offsetof(Elf64_Shdr, sh_size), 16 + 36 + 4},
      {"block magic damaged", [](std::string& b, std::size_t a, uint64_t) { b[a] ^= 0x20; },
       static_cast<std::size_t>(layout.Version.sh_offset), 0},
  };

  const velmora::tests::TTempFolder folder;
  const std::string damaged = folder.File("damaged.so");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    std::string bytes = original;
    test.Damage(bytes, test.At, test.Value);
    WriteBytes(damaged, bytes);
    TExeVersionInfo info = MarkedInfo(damaged);
    const std::vector<std::string> before = Fields(info);
    info.ReadVersionInfo();
    EXPECT_EQ(Fields(info), before);
  }

  // Cut short anywhere, or with random bytes flipped in the headers and the block, the file
  // must never crash the reader; what it reads is then either nothing or the real thing.
  std::mt19937 random(99);
  const std::size_t interesting[] = {0, static_cast<std::size_t>(layout.Header.e_shoff),
                                     static_cast<std::size_t>(layout.Version.sh_offset)};
  for (int round = 0; round < 600; ++round) {
    std::string bytes = original;
    if (round % 3 == 0) {
      // The remainder is at most size - 1, so the file is shorter than the original and may be
      // empty.
      bytes.resize(random() % size);
    } else {
      for (int flip = 0; flip < 4; ++flip) {
        const std::size_t base = interesting[random() % 3];
        // Near the end of the file the random offset may pass it, so it stops at the last byte.
        const std::size_t at = std::min(size - 1, base + random() % 256);
        bytes[at] = static_cast<char>(random());
      }
    }
    WriteBytes(damaged, bytes);
    TExeVersionInfo info = MarkedInfo(damaged);
    info.ReadVersionInfo();
    // Only cut files get a value check: a changed byte can land in the version text itself, so the
    // other 400 rounds show just that the read returns.
    if (round % 3 == 0) {
      EXPECT_TRUE(info.FileVersion == "untouched" || info.FileVersion == "0.5.1.17") << info.FileVersion;
    }
  }
}

TEST(VersionBlockTest, ParsesWellFormedBlocksAndRejectsBrokenOnes) {
  const auto entryOf = [](const std::string& path, const std::string& value) {
    // The NULs are appended as characters; as a string literal, a lone NUL would add nothing.
    return path + '\0' + value + '\0';
  };
  const std::string magic(VersionBlockMagic);
  const std::string entry = entryOf("StringFileInfo\\040B04E4\\FileVersion", "1.0");

  const auto parsed = [](const std::string& block) { return ParseVersionBlock(block); };
  // The magic alone is a valid block without entries, which differs from a rejected one: the
  // result is set but empty.
  ASSERT_TRUE(parsed(magic));
  EXPECT_TRUE(parsed(magic)->empty());
  // The end marker is optional, and whatever follows it (padding) is ignored.
  EXPECT_EQ(parsed(magic + entry)->size(), 1u);
  // The length 8 is needed because the text starts with a NUL: an empty path, which ends the list.
  EXPECT_EQ(parsed(magic + entry + std::string("\0\xff\xfe junk", 8))->size(), 1u);
  // Paths are stored in upper case, whatever the spelling in the block, so look them up that way.
  EXPECT_EQ(parsed(magic + entry)->at("STRINGFILEINFO\\040B04E4\\FILEVERSION"), "1.0");

  EXPECT_FALSE(parsed(""));
  EXPECT_FALSE(parsed(magic.substr(0, 10)));
  // The entry is well formed, so the header alone is the reason for the refusal.
  EXPECT_FALSE(parsed("VelmoraVersion2" + std::string(1, '\0') + entry));
  EXPECT_FALSE(parsed(magic + entry.substr(0, 10)));                 // path without its NUL
  EXPECT_FALSE(parsed(magic + entry.substr(0, entry.size() - 1)));   // value without its NUL

  // A repeated path keeps its first value.
  const std::string again = entryOf("StringFileInfo\\040B04E4\\FileVersion", "2.0");
  EXPECT_EQ(parsed(magic + entry + again)->at("STRINGFILEINFO\\040B04E4\\FILEVERSION"), "1.0");
}

}  // namespace
}  // namespace velmora
