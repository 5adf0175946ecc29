#include "game/race_display.h"

#include <algorithm>
#include <cmath>

#include "net/network_module.h"

namespace velmora {

namespace {
// The world's units are no metres to a driver's eye: a car's top speed is 500 units a second.
// Read as tenths of a metre, that top speed shows as 180 km/h.
constexpr double kKilometresPerHourPerUnit = 0.36;  // (km/h) / (units/s)
}  // namespace

int ShownSpeed(double ASpeed) {
  if (!std::isfinite(ASpeed)) return 0;
  return static_cast<int>(std::lround(std::abs(ASpeed) * kKilometresPerHourPerUnit));
}

std::string RaceHudPlaceText(const TRaceHudInput& AInput) {
  const int32_t laps = std::max<int32_t>(AInput.NumOfLaps, 1);
  // The lap under way; a car that completed them all stays on its last.
  const int32_t lap = std::clamp<int32_t>(AInput.LapsDone + 1, 1, laps);
  return "Lap " + std::to_string(lap) + "/" + std::to_string(laps) + "   " + OrdinalText(AInput.Position) + " of " +
         std::to_string(AInput.CarCount);
}

std::string RaceHudText(const TRaceHudInput& AInput) {
  std::string text = RaceHudPlaceText(AInput);
  text += "   " + FormatRaceTime(AInput.LapTimeMs);
  text += "   " + std::to_string(ShownSpeed(AInput.Speed)) + " km/h";
  return text;
}

void TStartHint::Follow(uint8_t AGameMode) {
  if (AGameMode == FGameMode) return;
  FGameMode = AGameMode;
  FStarted = false;
}

void TStartHint::RaceStateChanged(TRaceState ARaceState, uint8_t AGameMode) {
  Follow(AGameMode);
  // A count-down is a start; so is a race set running (F5, or a host's word to a guest).
  if (AGameMode != kGameModeNone && (ARaceState == RS_CountDown || ARaceState == RS_Running)) FStarted = true;
}

std::string TStartHint::Text(uint8_t AGameMode, bool ARunsTheRace, bool ASelectingCar) {
  Follow(AGameMode);
  if (AGameMode == kGameModeNone || FStarted) return {};
  if (!ARunsTheRace) return "Waiting for the host to start";
  return ASelectingCar ? std::string() : "F9: start the race";
}

std::string PlayersLineText(const std::vector<std::string>& ANames) {
  std::string text = "Players:";
  for (size_t i = 0; i < ANames.size(); ++i) text += (i == 0 ? " " : ", ") + ANames[i];
  return text;
}

std::vector<TFinishRow> FinishRows(const std::vector<TRacerProgress>& AInRaceOrder, int32_t ANumOfLaps) {
  std::vector<TFinishRow> rows;
  rows.reserve(AInRaceOrder.size());
  for (size_t i = 0; i < AInRaceOrder.size(); ++i) {
    const TRacerProgress& racer = AInRaceOrder[i];
    const auto laps = static_cast<int32_t>(racer.LapTimes.size());
    TFinishRow row;
    row.Position = OrdinalText(static_cast<int>(i) + 1);
    row.Name = racer.Name;
    row.Laps = std::to_string(laps) + "/" + std::to_string(ANumOfLaps);
    // A total counts only for a car that went the whole distance.
    row.Total = FormatRaceTime(laps >= ANumOfLaps ? TotalTime(racer) : -1);
    row.Best = FormatRaceTime(BestTime(racer));
    row.Own = racer.Own;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace velmora
