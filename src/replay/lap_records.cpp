/*
 * Keeps the best lap and best race for each pair of course hash and body in an ordered map, and
 * turns that map into tab-separated text and back. OfferLap and OfferRace let a time in only when
 * it beats the one held, and clean the player's name on the way, which lets the text go without
 * any escaping. ToText walks the map in key order, so equal records give equal text. FromText
 * takes a text whole or not at all: one bad line and the caller gets nothing.
 */
#include "replay/lap_records.h"

#include <charconv>
#include <sstream>

#include "common/content_hash.h"
#include "world/car.h"

namespace velmora {

namespace {

constexpr const char* kVersionLine = "velmora records 1";
constexpr int64_t kMaxTimeMs = int64_t{1} << 40;  // far beyond any race a clock can count
constexpr size_t kMaxNameBytes = 200;
constexpr size_t kMaxSplits = 100000;  // the most waypoints a course can hold

// A player's name is written on one field of one line: tabs and line breaks become spaces.
std::string OneField(const std::string& text) {
  std::string s = text.substr(0, kMaxNameBytes);
  for (char& c : s) {
    // The cast matters where char is signed: bytes from 128 up, as in accented UTF-8 letters,
    // would count as negative and turn into spaces.
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  return s;
}

// Empty parts are kept, so n separators give n + 1 parts: "a", tab, tab, "b" gives "a", "" and
// "b". Even an empty text gives one empty part, so the first part can be read without a check.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The number must fill the whole text: "12a" stops early at the 'a', "" holds no digits and a
// value too big for 64 bits sets the error, so all three give nothing.
std::optional<int64_t> ReadMs(const std::string& text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > kMaxTimeMs) return std::nullopt;
  return value;
}

// Checks the shape only, four digits, two and two, not whether the calendar has such a day.
bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

bool IsBody(const std::string& text) { return text == "sedan" || text == "van" || text == "wagon"; }

}  // namespace

std::string BodyName(int ACarType) {
  switch (ACarType) {
    case 2: return "van";
    case 3: return "wagon";
    default: return "sedan";
  }
}

int CarBody(const TGameCar& ACar) {
  if (dynamic_cast<const TGameCarVan*>(&ACar)) return kCarTypeVan;
  if (dynamic_cast<const TGameCarWagon*>(&ACar)) return kCarTypeWagon;
  return kCarTypeSedan;
}

const TCourseRecord* TLapRecords::Find(const std::string& ACourseHash, const std::string& ABody) const {
  // Looks up without adding a key. The pointer stays good while other keys are added, since a map
  // does not move its elements, but a later offer for the same key changes what it points to.
  const auto it = FRecords.find({ACourseHash, ABody});
  return it == FRecords.end() ? nullptr : &it->second;
}

bool TLapRecords::OfferLap(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ALap,
                           const std::vector<int64_t>& ASplits) {
  TCourseRecord& record = FRecords[{ACourseHash, ABody}];
  // An equal time loses, so the first player to set it keeps the record: 61000 against 61000
  // changes nothing.
  if (record.BestLap && record.BestLap->Ms <= ALap.Ms) return false;
  record.BestLap = TBestTime{ALap.Ms, ALap.Date, OneField(ALap.Player)};
  // The splits are replaced together with the time, so they describe the lap that holds the
  // record. They are cut to the number FromText accepts.
  record.LapSplits = ASplits;
  if (record.LapSplits.size() > kMaxSplits) record.LapSplits.resize(kMaxSplits);
  return true;
}

bool TLapRecords::OfferRace(const std::string& ACourseHash, const std::string& ABody, const TBestTime& ARace) {
  TCourseRecord& record = FRecords[{ACourseHash, ABody}];
  if (record.BestRace && record.BestRace->Ms <= ARace.Ms) return false;
  record.BestRace = TBestTime{ARace.Ms, ARace.Date, OneField(ARace.Player)};
  return true;
}

std::string TLapRecords::ToText() const {
  std::ostringstream out;
  out << kVersionLine << "\n";
  out << "# lap|race <tab> course hash <tab> body <tab> ms <tab> date <tab> player [<tab> ms at each waypoint]\n";
  for (const auto& [key, record] : FRecords) {
    if (record.BestLap) {
      // The tab after the name is written even without splits, so a lap line has seven fields, the
      // last perhaps empty. FromText counts on that.
      out << "lap\t" << key.first << '\t' << key.second << '\t' << record.BestLap->Ms << '\t' << record.BestLap->Date
          << '\t' << record.BestLap->Player << '\t';
      for (size_t i = 0; i < record.LapSplits.size(); ++i) out << (i ? "," : "") << record.LapSplits[i];
      out << '\n';
    }
    if (record.BestRace) {
      out << "race\t" << key.first << '\t' << key.second << '\t' << record.BestRace->Ms << '\t'
          << record.BestRace->Date << '\t' << record.BestRace->Player << '\n';
    }
  }
  return out.str();
}

std::optional<TLapRecords> TLapRecords::FromText(const std::string& AText) {
  std::vector<std::string> lines = SplitOn(AText, '\n');
  // A file that went through a Windows editor or a copy tool ends its lines with "\r\n"; the
  // records in it are as good as ever. A name cannot hold '\r' (OneField), so none is lost.
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty() || lines[0] != kVersionLine) return std::nullopt;
  TLapRecords records;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = SplitOn(line, '\t');
    const bool lap = f[0] == "lap";
    // The field count is settled before any field beyond the first is touched: seven for a lap,
    // six for a race.
    if (!(lap ? f.size() == 7 : f[0] == "race" && f.size() == 6)) return std::nullopt;
    const auto ms = ReadMs(f[3]);
    if (!IsContentHash(f[1]) || !IsBody(f[2]) || !ms || !IsDate(f[4]) || f[5].size() > kMaxNameBytes) {
      return std::nullopt;
    }
    // A lap line and a race line with the same key meet in one record, in whichever order they
    // come.
    TCourseRecord& record = records.FRecords[{f[1], f[2]}];
    const TBestTime best{*ms, f[4], f[5]};
    // A key written twice is a file no version of the game wrote.
    if (lap ? record.BestLap.has_value() : record.BestRace.has_value()) return std::nullopt;
    if (!lap) {
      record.BestRace = best;
      continue;
    }
    record.BestLap = best;
    // Without this a lap with no splits would be refused, because SplitOn gives one empty part and
    // ReadMs takes no empty text.
    if (f[6].empty()) continue;
    for (const std::string& split : SplitOn(f[6], ',')) {
      const auto splitMs = ReadMs(split);
      if (!splitMs || record.LapSplits.size() >= kMaxSplits) return std::nullopt;
      record.LapSplits.push_back(*splitMs);
    }
  }
  return records;
}

}  // namespace velmora
