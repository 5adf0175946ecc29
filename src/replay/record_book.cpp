/*
 * Keeps the records in memory and writes the whole file again after each new one. The constructor
 * loads the file; one that cannot be used is renamed out of the way, and if that fails FWritable
 * stays false, which turns Save into a no-op. With an empty file name the book works in memory
 * alone.
 */
#include "replay/record_book.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/atomic_file.h"
#include "replay/player_files.h"

namespace velmora {

namespace {

constexpr std::size_t kMaxRecordsBytes = 4u << 20;  // thousands of courses' worth
constexpr int kMaxSetAside = 100;

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as a taken name.
  return ::lstat(path.c_str(), &info) == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string RecordsFileName() {
  const std::string folder = PlayerFilesFolder();
  return folder.empty() ? std::string() : folder + "records";
}

TRecordBook::TRecordBook(std::string AFileName, TReport AReport)
    : FFileName(std::move(AFileName)), FReport(std::move(AReport)) {
  Load();
}

void TRecordBook::Load() {
  if (FFileName.empty() || !Exists(FFileName)) return;
  const auto text = ReadSmallFile(FFileName, kMaxRecordsBytes);
  if (text) {
    if (auto records = TLapRecords::FromText(*text)) {
      FRecords = std::move(*records);
      return;
    }
  }
  const std::string why = text ? "it is damaged" : "it cannot be read";
  // Tries ".damaged", then ".damaged.1" and on to ".damaged.99". Taken names are skipped because
  // rename would replace the file there.
  for (int n = 0; n < kMaxSetAside; ++n) {
    const std::string aside = FFileName + ".damaged" + (n ? "." + std::to_string(n) : std::string());
    if (Exists(aside)) continue;
    if (std::rename(FFileName.c_str(), aside.c_str()) == 0) {
      if (FReport) FReport("The records file " + FFileName + " was set aside as " + aside + ": " + why);
      return;
    }
    // A failed rename ends the search, and so do a hundred taken names; both leave the file where
    // it is.
    break;
  }
  FWritable = false;
  if (FReport) {
    FReport("The records file " + FFileName + " cannot be used (" + why +
            ") nor set aside: no record is kept until it is moved away");
  }
}

bool TRecordBook::OfferLap(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ALap,
                           const std::vector<int64_t>& ASplits) {
  if (!FRecords.OfferLap(ACourseHash, ABody, ALap, ASplits)) return false;
  // The result stays true if the write fails, as the record stands in memory.
  Save();
  return true;
}

bool TRecordBook::OfferRace(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ARace) {
  if (!FRecords.OfferRace(ACourseHash, ABody, ARace)) return false;
  Save();
  return true;
}

void TRecordBook::Save() {
  if (FFileName.empty() || !FWritable) return;
  // The text holds all records, so a later write that succeeds also saves those whose own write
  // failed.
  if (MakeFolders(FolderOf(FFileName)) && WriteFileAtomically(FFileName, FRecords.ToText())) return;
  // One message is enough: the records still count for this session.
  if (!FSaveReported && FReport) FReport("The records file " + FFileName + " cannot be written");
  FSaveReported = true;
}

}  // namespace velmora
