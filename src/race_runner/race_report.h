#pragma once
#include <string>

#include "race_runner/headless_race.h"

namespace velmora {

// A number in fixed notation with a '.' whatever the user's locale: the report is read by
// scripts as much as by people.
std::string PlainDecimal(double AValue, int ADecimals);

// The result as a table: one row per car in finishing order with its total, best lap and
// lap times in seconds, then the failure, if any.
std::string RaceReportText(const THeadlessRaceOptions& AOptions, const THeadlessRaceResult& AResult);

// The same as one JSON object; times in milliseconds.
std::string RaceReportJson(const THeadlessRaceOptions& AOptions, const THeadlessRaceResult& AResult);

}  // namespace velmora
