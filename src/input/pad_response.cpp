/*
 * Loads and saves the pad settings in section [pad] and shapes raw stick and trigger positions
 * into amounts from 0 to 1. Dead zones are whole percentages in the file and shares of the travel
 * in memory, so both directions convert by 100. Shaping keeps no state: the caller passes in the
 * dead zone and curve it read earlier.
 */
#include "input/pad_response.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

#include "common/settings.h"
#include "common/string_convert.h"

namespace velmora {

namespace {

constexpr const char* kSection = "pad";
constexpr int kMaxDeadZonePercent = 50;  // a larger one leaves too little travel to steer with

int ReadPercent(const char* key, int fallback) {
  EnsureSetting(kSection, key, std::to_string(fallback));
  return std::clamp(StrToIntDef(ReadSetting(kSection, key), fallback), 0, kMaxDeadZonePercent);
}

// A decimal number with a point whatever the locale, as the file is shared between machines.
double ReadNumber(const std::string& text, double fallback) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0.0;
  std::string extra;
  // The second extraction has to fail: "1.5x" and "1,5" both leave text behind the number, so they
  // give the fallback instead of a half-read value.
  if (!(in >> value) || (in >> extra) || !std::isfinite(value)) return fallback;
  return value;
}

std::string NumberText(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

double Shaped(double position, double deadZone, double curve) {
  const double travel = std::clamp(position, 0.0, 1.0);
  if (travel <= deadZone || deadZone >= 1.0) return 0.0;
  // Rescaling makes the amount start from 0 at the edge: with a dead zone of 0.08, position 0.54
  // gives 0.46 / 0.92 = 0.5, and a curve of 2 then makes that 0.25.
  const double past = (travel - deadZone) / (1.0 - deadZone);
  return std::clamp(curve == 1.0 ? past : std::pow(past, curve), 0.0, 1.0);
}

}  // namespace

TPadResponse ReadPadResponse() {
  TPadResponse response;
  const TPadResponse defaults;
  response.StickDeadZone = ReadPercent("stick_dead_zone", static_cast<int>(std::lround(defaults.StickDeadZone * 100))) / 100.0;
  response.TriggerDeadZone =
      ReadPercent("trigger_dead_zone", static_cast<int>(std::lround(defaults.TriggerDeadZone * 100))) / 100.0;
  EnsureSetting(kSection, "steering_curve", "1");
  response.SteeringCurve =
      std::clamp(ReadNumber(ReadSetting(kSection, "steering_curve"), defaults.SteeringCurve), 0.5, 3.0);
  EnsureSetting(kSection, "rumble", "1");
  response.Rumble = StrToIntDef(ReadSetting(kSection, "rumble"), 1) != 0;
  return response;
}

void WritePadResponse(const TPadResponse& response) {
  // Rounding matters here: 0.29 * 100 falls just below 29 in binary floating point, and a plain
  // cast would store 28.
  WriteSetting(kSection, "stick_dead_zone", std::to_string(std::lround(response.StickDeadZone * 100)));
  WriteSetting(kSection, "trigger_dead_zone", std::to_string(std::lround(response.TriggerDeadZone * 100)));
  WriteSetting(kSection, "steering_curve", NumberText(response.SteeringCurve));
  WriteSetting(kSection, "rumble", response.Rumble ? "1" : "0");
}

double StickAmount(double position, double deadZone, double curve) { return Shaped(position, deadZone, curve); }

double TriggerAmount(double position, double deadZone) { return Shaped(position, deadZone, 1.0); }

}  // namespace velmora
