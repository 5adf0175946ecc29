#pragma once

#include <functional>
#include <string>
#include <vector>

#include "replay/lap_records.h"

namespace velmora {

// The records file and what it holds. A file that cannot be read or is damaged is reported
// once, moved aside (records.damaged, records.damaged.1, ...) so nothing in it is lost, and the
// book starts empty; were it not possible to move it, the book never writes over it.
class TRecordBook {
 public:
  using TReport = std::function<void(const std::string& AMessage)>;

  // Reads AFileName now; a missing file is an empty book.
  TRecordBook(std::string AFileName, TReport AReport);

  const TCourseRecord* Find(const std::string& ACourseHash, const std::string& ABody) const {
    return FRecords.Find(ACourseHash, ABody);
  }
  // Each keeps a better time and writes the file at once; true when it was a new record.
  bool OfferLap(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ALap,
                const std::vector<int64_t>& ASplits);
  bool OfferRace(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ARace);
  const TLapRecords& Records() const { return FRecords; }
  const std::string& FileName() const { return FFileName; }

 private:
  void Load();
  void Save();

  std::string FFileName;
  TReport FReport;
  TLapRecords FRecords;
  bool FWritable = true;     // false while a damaged file that could not be moved lies there
  bool FSaveReported = false;
};

// PlayerFilesFolder() + "records".
std::string RecordsFileName();

}  // namespace velmora
