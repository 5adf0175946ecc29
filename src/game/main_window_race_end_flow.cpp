// How a finished race ends on this machine: the automatic restart waits for the field (or
// not, as the options say), the next start takes the last race's lines down, and the coast
// aid brings a slow car without a pedal to rest.
#include <algorithm>

#include "game/main_window.h"
#include "game/option_settings.h"
#include "world/car.h"

namespace velmora {

namespace {
// ms: how often the restart looks again while cars are still out.
constexpr uint32_t kRestartRecheckMs = 1000;
}  // namespace

bool TfrmMain::EveryCarHome() const {
  for (int i = 0; i < GLCarGameWorld1.CarCount(); ++i) {
    const TGameCar* car = GLCarGameWorld1.CarByIndex(i);
    if (car && car->LapCount() < GLCarGameWorld1.NumOfLaps) return false;
  }
  return true;
}

void TfrmMain::ObserveRaceEnd() {
  for (int i = 0; i < GLCarGameWorld1.CarCount(); ++i) {
    const TGameCar* car = GLCarGameWorld1.CarByIndex(i);
    if (car && car->LapCount() >= GLCarGameWorld1.NumOfLaps) FRaceEnd.CarHome(car->GetId());
  }
  if (FRaceEnd.Finished()) FRaceEnd.Observe(EveryCarHome(), Clock().TickCount());
}

std::optional<uint32_t> TfrmMain::MsUntilAutoRestart() const {
  if (!RunsTheRace()) return std::nullopt;
  // The host's own choice counts in a network game: guests follow its restart.
  return FRaceEnd.MsUntilRestart(Clock().TickCount());
}

void TfrmMain::ScheduleRestart() {
  // A finish this machine saw already keeps its moment and its rule.
  FRaceEnd.WinnerHome(Clock().TickCount(), ReadRaceEndRule());
  ObserveRaceEnd();
  const uint32_t left = MsUntilAutoRestart().value_or(0);
  // An interval of 0 would never fire.
  tmrResetStartCountdown.SetInterval(std::clamp<uint32_t>(left, 1, kRestartRecheckMs));
  tmrResetStartCountdown.SetEnabled(true);
}

void TfrmMain::tmrResetStartCountdownTimer() {
  ObserveRaceEnd();
  const std::optional<uint32_t> left = MsUntilAutoRestart();
  if (left && *left > 0) {
    tmrResetStartCountdown.SetInterval(std::min(*left, kRestartRecheckMs));
    return;
  }
  tmrResetStartCountdown.SetEnabled(false);
  RestartRace();
}

void TfrmMain::ApplyCoastAid(bool APedalHeld, double ADeltaTime) {
  TGameCar* car = GLCarGameWorld1.CarByID(LocalCarID);
  // A race paused or counting down holds every car where it is; the aid has nothing to do
  // there. A car home in a finished race has no pedals, and the aid brings it to rest too. A
  // computer driver given the player's car has pedals of its own.
  const TRaceState state = GLCarGameWorld1.RaceState();
  if (!car || (state != RS_Running && state != RS_Finished) || ComputerDrives(LocalCarID)) return;
  car->FSpeed = FCoastAid.Speed(car->FSpeed, APedalHeld, ADeltaTime);
}

}  // namespace velmora
