#include "net/host_command.h"

#include "common/string_convert.h"

namespace velmora {
namespace {

constexpr std::string_view kRestart = "RESTART";
constexpr std::string_view kRaceEnabled = "RACEENABLED:";
constexpr std::string_view kCountDown = "COUNTDOWN:";
constexpr std::string_view kCarless = "CARLESS:";
// A number that is not one falls back to this; as a race state it is none.
constexpr int32_t kUnreadableNumber = 5;

// The number after the first ACount characters of the whole text, wherever the prefix was found.
int32_t NumberAfter(const std::string& AText, std::size_t ACount) {
  return StrToIntDef(AText.substr(ACount), kUnreadableNumber);
}

}  // namespace

std::string HostCommandRestart() { return "Restart"; }

std::string HostCommandRaceEnabled(TRaceState ARaceState) {
  return "RaceEnabled:" + std::to_string(static_cast<int>(ARaceState));
}

std::string HostCommandCountDown(int32_t ASecondsLeft) {
  return "CountDown:" + std::to_string(ASecondsLeft);
}

std::string HostCommandCarless(uint32_t AEntryID) { return "Carless:" + std::to_string(AEntryID); }

THostCommand ParseHostCommand(std::string_view AText) {
  const std::string text = UpperCaseAscii(std::string(AText));
  THostCommand command;
  command.Restart = text == kRestart;
  if (text.find(kRaceEnabled) != std::string::npos) {
    const int32_t state = NumberAfter(text, kRaceEnabled.size());
    if (state >= RS_Idle && state <= RS_Finished) {
      command.RaceEnabled = static_cast<TRaceState>(state);
    }
  }
  if (text.find(kCountDown) != std::string::npos) {
    command.CountDown = NumberAfter(text, kCountDown.size());
  }
  if (text.starts_with(kCarless)) {
    const int32_t entry = StrToIntDef(text.substr(kCarless.size()), 0);
    if (entry > 0) command.Carless = static_cast<uint32_t>(entry);
  }
  return command;
}

}  // namespace velmora
