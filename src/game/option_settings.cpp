/*
 * Turns lines of the settings file into typed options and back. The whole-number options share one
 * reader and one writer driven by a constant row, so both directions keep the same range;
 * switches, the race-end word and the body code have their own rules. Readers put the default in
 * place before they read, and no value is kept here between calls.
 */
#include "game/option_settings.h"

#include <algorithm>
#include <string>

#include "common/settings.h"
#include "common/string_convert.h"
#include "drivers/driver_skill.h"

namespace velmora {

namespace {

// Default must lie within Min to Max, as Read clamps it like any other value.
struct TIntSetting {
  const char* Section;
  const char* Key;
  int Default;
  int Min;
  int Max;
};

constexpr TIntSetting kVolume{"sound", "volume", 100, 0, 100};  // %
constexpr TIntSetting kDrivers{"ai", "drivers", 3, 0, kMaxComputerDriverCount};
constexpr TIntSetting kSkill{"ai", "skill", kDefaultDriverSkill, kMinDriverSkill, kMaxDriverSkill};

// Text that is no number gives the default, a number out of range the nearest bound: for drivers,
// "many" reads as 3 and "9" as 5.
int Read(const TIntSetting& setting) {
  EnsureSetting(setting.Section, setting.Key, std::to_string(setting.Default));
  const int value = StrToIntDef(ReadSetting(setting.Section, setting.Key), setting.Default);
  return std::clamp(value, setting.Min, setting.Max);
}

void Write(const TIntSetting& setting, int value) {
  WriteSetting(setting.Section, setting.Key, std::to_string(std::clamp(value, setting.Min, setting.Max)));
}

}  // namespace

int ReadSoundVolume() { return Read(kVolume); }
void WriteSoundVolume(int percent) { Write(kVolume, percent); }
int ReadComputerDrivers() { return Read(kDrivers); }
void WriteComputerDrivers(int drivers) { Write(kDrivers, drivers); }
int ReadComputerSkill() { return Read(kSkill); }
void WriteComputerSkill(int skill) { Write(kSkill, skill); }

bool ReadGhostSetting() {
  EnsureSetting("records", "ghost", "1");
  return StrToIntDef(ReadSetting("records", "ghost"), 1) != 0;
}

void WriteGhostSetting(bool on) { WriteSetting("records", "ghost", on ? "1" : "0"); }

}  // namespace velmora

namespace velmora {

namespace {
constexpr const char* kEveryCarHome = "every_car";
constexpr const char* kAfterWinner = "after_winner";
}  // namespace

TRaceEndRule ReadRaceEndRule() {
  EnsureSetting("race", "ends", kEveryCarHome);
  // The match is exact, so "After_Winner" reads as EveryCarHome.
  return ReadSetting("race", "ends") == kAfterWinner ? TRaceEndRule::AfterWinner : TRaceEndRule::EveryCarHome;
}

void WriteRaceEndRule(TRaceEndRule rule) {
  WriteSetting("race", "ends", rule == TRaceEndRule::AfterWinner ? kAfterWinner : kEveryCarHome);
}

const char* RaceEndRuleText(TRaceEndRule rule) {
  // The 10 s is fixed text; it has to change together with kRestartAfterWinnerMs.
  return rule == TRaceEndRule::AfterWinner ? "10 s after the winner" : "when every car is home";
}

bool ReadCoastAidSetting() {
  EnsureSetting("driving", "coast_to_stop", "1");
  return StrToIntDef(ReadSetting("driving", "coast_to_stop"), 1) != 0;
}

void WriteCoastAidSetting(bool on) { WriteSetting("driving", "coast_to_stop", on ? "1" : "0"); }

int32_t ReadBodySetting() {
  EnsureSetting("player", "body", "1");
  const int body = StrToIntDef(ReadSetting("player", "body"), 1);
  // A code is no quantity, so it isn't clamped: 7 reads as 1, not 3.
  return body >= 1 && body <= 3 ? body : 1;
}

void WriteBodySetting(int32_t carType) {
  // Any other code is dropped and the stored body stays.
  if (carType >= 1 && carType <= 3) WriteSetting("player", "body", std::to_string(carType));
}

}  // namespace velmora
