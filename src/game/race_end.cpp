/*
 * Times the pause between a finished race and the next. WinnerHome starts the clock, Observe notes
 * when the field is in, and MsUntilRestart weighs both against the rule. Clear has to come before
 * the next race, or its finish is ignored and the old arrivals remain.
 */
#include "game/race_end.h"

#include <algorithm>

namespace velmora {

uint32_t RestartDelayMs(TRaceEndRule ARule, std::optional<uint32_t> ALastHomeMs) {
  if (ARule == TRaceEndRule::AfterWinner) return kRestartAfterWinnerMs;
  if (!ALastHomeMs) return kLongestWaitForTheFieldMs;
  // Never sooner than the old rule: a race the winner finished alone still shows its result.
  const uint64_t wanted = static_cast<uint64_t>(*ALastHomeMs) + kPauseAfterLastCarHomeMs;
  // Last car home after 2000 ms: 7000 is raised to 10000. After 30000: 35000. After 58000: 63000
  // is cut to 60000. The 64-bit sum can't wrap before the clamp.
  return static_cast<uint32_t>(std::clamp<uint64_t>(wanted, kRestartAfterWinnerMs, kLongestWaitForTheFieldMs));
}

void TRaceEndWatch::WinnerHome(uint32_t ANowMs, TRaceEndRule ARule) {
  if (FWinnerAt) return;
  FWinnerAt = ANowMs;
  FRule = ARule;
}

void TRaceEndWatch::HostTakenOver(uint32_t ANowMs) {
  FWinnerAt = ANowMs;
  // This offset counts from the old FWinnerAt, so it can't outlive it; the arrival order stays.
  FLastHomeMs.reset();
}

void TRaceEndWatch::Observe(bool AEveryCarHome, uint32_t ANowMs) {
  if (!FWinnerAt || FLastHomeMs || !AEveryCarHome) return;
  FLastHomeMs = ANowMs - *FWinnerAt;
}

void TRaceEndWatch::CarHome(int32_t ACarId) {
  if (HomePlace(ACarId) < 0) FHome.push_back(ACarId);
}

int TRaceEndWatch::HomePlace(int32_t ACarId) const {
  const auto at = std::find(FHome.begin(), FHome.end(), ACarId);
  return at == FHome.end() ? -1 : static_cast<int>(at - FHome.begin());
}

void TRaceEndWatch::Clear() {
  FWinnerAt.reset();
  FLastHomeMs.reset();
  FHome.clear();
}

std::optional<uint32_t> TRaceEndWatch::MsUntilRestart(TRaceEndRule ARule, uint32_t ANowMs) const {
  if (!FWinnerAt) return std::nullopt;
  // The tick count wraps; the unsigned difference stays right.
  const uint32_t since = ANowMs - *FWinnerAt;
  const uint32_t delay = RestartDelayMs(ARule, FLastHomeMs);
  return since >= delay ? 0 : delay - since;
}

std::string RestartCountdownText(uint32_t AMsLeft) {
  // Rounds up without adding 999 first, which could overflow: 11001 gives 12.
  const uint32_t seconds = AMsLeft / 1000 + (AMsLeft % 1000 != 0 ? 1 : 0);
  return "Next race in " + std::to_string(std::max<uint32_t>(seconds, 1)) + " s";
}

}  // namespace velmora
