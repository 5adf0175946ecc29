// The game this machine is in: its state (game_session_state.h), the clean world every game
// starts from, the cars the roster gives its players, and the race passing to this machine when
// the host leaves.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/car_assignment.h"
#include "game/main_window.h"
#include "game/window_course_sharing.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/car.h"

namespace velmora {

bool TfrmMain::ChangeGameState(const TGameEvent AEvent) {
  const bool changed = FGameState.Apply(AEvent);
  // The network module's game mode is what other parts and peers' tools read.
  if (dm) dm->GameMode = FGameState.GameMode();
  return changed;
}

void TfrmMain::SetGameMode(const uint8_t AMode) { ChangeGameState(EventForGameMode(AMode)); }

uint8_t TfrmMain::GameMode() const { return FGameState.GameMode(); }

bool TfrmMain::IsHost() const { return dm && FGameState.HostsNetworkGame(); }

bool TfrmMain::RunsTheRace() const { return FGameState.RunsTheRace(); }

void TfrmMain::ClearCarsOfEarlierGames() {
  // The local car stays: the player goes on in it, whatever body it has.
  for (int i = GLCarGameWorld1.CarCount() - 1; i >= 0; --i) {
    if (GLCarGameWorld1.CarByIndex(i)->GetId() != LocalCarID) GLCarGameWorld1.RemoveCar(i);
  }
  ReleaseDriversOfGoneCars();
}

void TfrmMain::SeatRosterCars() {
  if (!dm) return;
  const TSession& session = dm->Session();
  std::vector<uint32_t> entries;
  for (const TSessionPlayer& entry : session.Players()) {
    // A dedicated host is in the roster but drives nothing: it gets no car anywhere.
    if (!dm->IsCarless(static_cast<int32_t>(entry.Id))) entries.push_back(entry.Id);
  }
  const bool localCarless = dm->IsCarless(static_cast<int32_t>(session.LocalPlayerId()));
  std::vector<int32_t> cars;
  for (int i = 0; i < GLCarGameWorld1.CarCount(); ++i) cars.push_back(GLCarGameWorld1.CarByIndex(i)->GetId());
  const TCarAssignment assignment = AssignCars(entries, cars, session.LocalPlayerId(), LocalCarID);

  for (int i = GLCarGameWorld1.CarCount() - 1; i >= 0; --i) {
    const int32_t id = GLCarGameWorld1.CarByIndex(i)->GetId();
    const bool leftover =
        std::find(assignment.Leftover.begin(), assignment.Leftover.end(), id) != assignment.Leftover.end();
    if (leftover && (id != LocalCarID || localCarless)) GLCarGameWorld1.RemoveCar(i);
  }
  if (localCarless && LocalCarID >= 0) {
    // The car this machine had before hosting: nobody drives it, and no peer has it.
    for (int i = GLCarGameWorld1.CarCount() - 1; i >= 0; --i) {
      if (GLCarGameWorld1.CarByIndex(i)->GetId() == LocalCarID) GLCarGameWorld1.RemoveCar(i);
    }
    ReleaseDriversOfGoneCars();
    SetLocalCar(-1);
  }
  ReleaseDriversOfGoneCars();

  for (const TCarSeat& seat : assignment.Seats) {
    TGameCar* car = nullptr;
    switch (seat.Source) {
      case TCarSource::Kept: car = GLCarGameWorld1.CarByID(seat.CarID); break;
      case TCarSource::LocalCar: car = GLCarGameWorld1.CarByID(LocalCarID); break;
      case TCarSource::NewCar:
        SpawnCar();
        car = GLCarGameWorld1.CarByIndex(GLCarGameWorld1.CarCount() - 1);
        break;
    }
    if (!car) continue;
    GLCarGameWorld1.SetCarId(car, seat.CarID);
    const auto player = static_cast<int32_t>(seat.Entry);
    dm->RemovePlayerCar(player);
    dm->AddPlayerCar(player, seat.CarID);
  }
  if (assignment.LocalCarID != LocalCarID) SetLocalCar(assignment.LocalCarID);
}

void TfrmMain::NetBecameHost() {
  // The course goes to whoever lacks it from here now, whatever the game makes of the change.
  CourseSharing->Sharing().BecameHost();
  if (!ChangeGameState(TGameEvent::BecameHost)) return;
  TakeOverHostCars();
  // The host that left would have started the next race ten seconds after the finish; that is
  // this machine's to do now, or the race would stay finished on every peer.
  if (GLCarGameWorld1.RaceState() == RS_Finished) {
    FRaceEnd.HostTakenOver(Clock().TickCount());
    ScheduleRestart();
  }
  // The car selection offers the computer drivers' row to whoever runs the race.
  if (FSelectCarOpen) ShowSelectCarForm(true);
}

}  // namespace velmora
