/*
 * Formats a race's options and result as a text table or as JSON, changing neither. Both walk Cars
 * in the order given and number only the finishers, so the order of that list decides the
 * positions. The text gives times in seconds through PlainDecimal, the JSON in milliseconds;
 * missing values become "-" or "DNF" in one and null in the other.
 */
#include "race_runner/race_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace velmora {

namespace {

// Any code other than 2 and 3 is shown as a sedan.
const char* BodyName(int body) {
  switch (body) {
    case 2: return "van";
    case 3: return "wagon";
    default: return "sedan";
  }
}

// 83456 ms becomes "83.456".
std::string Seconds(double ms) { return PlainDecimal(ms / 1000.0, 3); }

}  // namespace

std::string PlainDecimal(double AValue, int ADecimals) {
  // The program never sets a locale, so printf's numbers keep the '.' of the "C" locale.
  char text[64];
  // snprintf cuts a text longer than 63 characters instead of writing past the buffer.
  std::snprintf(text, sizeof text, "%.*f", ADecimals, AValue);
  return text;
}

std::string RaceReportText(const THeadlessRaceOptions& AOptions, const THeadlessRaceResult& AResult) {
  std::string s = "Course " + AOptions.Course + ", " + std::to_string(AOptions.Laps) + " laps, " +
                  std::to_string(AOptions.Drivers) + " drivers, skill " + std::to_string(AOptions.Skill) +
                  ", seed " + std::to_string(AOptions.Seed) + "\n";
  s += "Pos  Car  Body   Total     Best     Laps\n";
  int position = 0;
  for (const THeadlessCarResult& car : AResult.Cars) {
    char head[64];
    // position moves on only for a finisher. The temporary string lives until the call returns, so
    // its c_str() stays valid for snprintf.
    std::snprintf(head, sizeof head, "%-4s %-4d %-6s", car.Finished ? std::to_string(++position).c_str() : "-",
                  car.CarID, BodyName(car.Body));
    std::string row = head;
    row += ' ';
    row += car.Finished ? Seconds(car.TotalTime) : std::string("DNF");
    row += ' ';
    // Depends on the laps, not on Finished: a car that stopped after one lap still shows its best.
    row += car.LapTimes.empty() ? std::string("-") : Seconds(car.BestLap);
    row += ' ';
    for (size_t i = 0; i < car.LapTimes.size(); ++i) {
      if (i > 0) row += ' ';
      row += Seconds(car.LapTimes[i]);
    }
    s += row + "\n";
  }
  s += "Race time " + PlainDecimal(AResult.RaceTime, 3) + " s\n";
  if (!AResult.Failure.empty()) s += AResult.Failure + "\n";
  return s;
}

std::string RaceReportJson(const THeadlessRaceOptions& AOptions, const THeadlessRaceResult& AResult) {
  // ordered_json writes keys in the order they are set here; the plain json type would sort them.
  nlohmann::ordered_json report;
  report["course"] = AOptions.Course;
  report["laps"] = AOptions.Laps;
  report["drivers"] = AOptions.Drivers;
  report["skill"] = AOptions.Skill;
  report["seed"] = AOptions.Seed;
  // Adding 0.5 before the cast rounds to the nearest: 90.0167 s gives 90016.7 + 0.5 and so 90017.
  report["race_time_ms"] = static_cast<int64_t>(AResult.RaceTime * 1000.0 + 0.5);
  nlohmann::ordered_json cars = nlohmann::ordered_json::array();
  int position = 0;
  for (const THeadlessCarResult& car : AResult.Cars) {
    nlohmann::ordered_json c;
    c["position"] = car.Finished ? nlohmann::ordered_json(++position) : nlohmann::ordered_json(nullptr);
    c["car"] = car.CarID;
    c["body"] = BodyName(car.Body);
    c["finished"] = car.Finished;
    c["total_ms"] = car.Finished ? nlohmann::ordered_json(car.TotalTime) : nlohmann::ordered_json(nullptr);
    c["best_lap_ms"] = car.LapTimes.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(car.BestLap);
    // A car without laps gets an empty array here, not null.
    c["lap_ms"] = car.LapTimes;
    cars.push_back(c);
  }
  report["cars"] = cars;
  report["stuck_car"] = AResult.StuckCar ? nlohmann::ordered_json(AResult.StuckCar) : nlohmann::ordered_json(nullptr);
  report["failure"] = AResult.Failure.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(AResult.Failure);
  // A course path, or a replay's texts, may hold any bytes: what is not UTF-8 comes out as
  // U+FFFD rather than stopping the report.
  return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace velmora
