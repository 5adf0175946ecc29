#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// One best time with who set it and when.
struct TBestTime {
  int64_t Ms = 0;        // milliseconds
  std::string Date;      // YYYY-MM-DD
  std::string Player;    // the name the player raced under
};

// The records of one body on one course. The best lap also keeps the time into the lap at
// which it passed each waypoint after the goal line, so a later lap can be compared as it goes.
struct TCourseRecord {
  std::optional<TBestTime> BestLap;
  std::vector<int64_t> LapSplits;  // ms into the best lap at waypoint 1, 2, ... the last
  std::optional<TBestTime> BestRace;
};

// Every record the player holds, by course hash and body name ("sedan", "van", "wagon").
class TLapRecords {
 public:
  using TKey = std::pair<std::string, std::string>;  // course hash, body

  const TCourseRecord* Find(const std::string& ACourseHash, const std::string& ABody) const;
  // Keeps the lap when there is no lap record yet or it is faster; true when it was kept.
  bool OfferLap(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ALap,
                const std::vector<int64_t>& ASplits);
  // The same for a whole race.
  bool OfferRace(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ARace);
  const std::map<TKey, TCourseRecord>& All() const { return FRecords; }
  bool Empty() const { return FRecords.empty(); }

  // The file's text: a version line, then one tab-separated line per record.
  std::string ToText() const;
  // Reads what ToText wrote; nothing when any line is not one it writes.
  static std::optional<TLapRecords> FromText(const std::string& AText);

 private:
  std::map<TKey, TCourseRecord> FRecords;
};

class TGameCar;

// The body code of the world (1 sedan, 2 van, 3 wagon) as records name it.
std::string BodyName(int ACarType);
// The body code of a car (the world's classes are its only record of it).
int CarBody(const TGameCar& ACar);

}  // namespace velmora
