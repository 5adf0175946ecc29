// The main window's answers to the network module: car replication and race control.
//
// Cars are matched between peers by their ids, never by the player that sent a state: a car's
// id follows from its roster entry's id, which the host gave and every peer holds alike, so the
// ids agree however the peers' worlds came to make their cars.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/error_handler.h"
#include "common/string_convert.h"
#include "game/main_window.h"
#include "game/race_keeping.h"
#include "net/network_module.h"
#include "net/session.h"
#include "world/car.h"
#include "world/car_state.h"

namespace velmora {
namespace {

// The local car goes by its own player's hands; once in this many received states (about
// every two and a half minutes in a two-player game) the network's view of it wins, so a car
// that drifted apart from the others' view is pulled back now and then.
constexpr int32_t kStatesBetweenCorrections = 6000;
// A restart brings the next correction forward: after about a thousand more states.
constexpr int32_t kStateCountAfterRestart = 5001;

// A network handler that throws must not unwind through the session's event pump, which is in
// the middle of handing out events: the error is shown and the next event is raised as usual.
template <class... Args>
std::function<void(Args...)> GuardedHandler(std::type_identity_t<std::function<void(Args...)>> handler) {
  return [handler = std::move(handler)](Args... args) { Guarded([&] { handler(args...); }); };
}

// A record with an infinite or undefined number in it is no car's state: it would put the car
// nowhere, and the local car, which only its player drives, would keep such a speed and pass it
// on to every peer in its own states.
bool IsFinite(const TCarState& AState) {
  for (const float value : {AState.CarId, AState.PosX, AState.PosY, AState.PosZ, AState.DirX, AState.DirY,
                            AState.DirZ, AState.Speed, AState.LapCount, AState.BestLap, AState.LastLap}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// The state of one car as it goes out: float 0 carries the car's id.
TCarState StateOf(TGameCar& ACar) {
  TCarState state;
  ACar.GetState(state);
  state.CarId = static_cast<float>(ACar.GetId());
  return state;
}

}  // namespace

void TfrmMain::ConnectNetworkEvents() {
  if (!dm) return;
  dm->OnText = GuardedHandler<const std::string&>([this](const std::string& AText) {
    AddMessage(AText);
    if (FRaceKeeping) FRaceKeeping->ChatLine(AText);
  });
  dm->OnConnectionLost = GuardedHandler<>([this] { NetConnectionLost(); });
  dm->OnBroadcastStates = GuardedHandler<>([this] { NetBroadcastStates(); });
  dm->OnCarState = GuardedHandler<int32_t, const TCarState&>(
      [this](int32_t ACarID, const TCarState& AState) { NetCarState(ACarID, AState); });
  dm->OnWorldSnapshot =
      GuardedHandler<const TCarState&>([this](const TCarState& AState) { NetWorldSnapshot(AState); });
  dm->OnPlayerAdded = GuardedHandler<int32_t>([this](int32_t APlayerID) { NetPlayerAdded(APlayerID); });
  dm->OnPlayerDeleted = GuardedHandler<int32_t>([this](int32_t APlayerID) { NetPlayerDeleted(APlayerID); });
  dm->OnLocalPlayer = GuardedHandler<int32_t>([this](int32_t APlayerID) { NetLocalPlayer(APlayerID); });
  dm->OnRestart = GuardedHandler<>([this] { NetRestart(); });
  dm->OnRaceEnabled =
      GuardedHandler<TRaceState>([this](TRaceState ARaceState) { NetRaceEnabled(ARaceState); });
  dm->OnCountDown = GuardedHandler<int32_t>([this](int32_t ASecondsLeft) { NetCountDown(ASecondsLeft); });
  dm->OnCarType = GuardedHandler<int32_t, int32_t>(
      [this](int32_t ACarID, int32_t ACarType) { NetCarType(ACarID, ACarType); });
  dm->OnBecameHost = GuardedHandler<>([this] { NetBecameHost(); });
  // The car made for that entry on joining goes again.
  dm->OnCarless = GuardedHandler<int32_t>([this](int32_t) { SeatRosterCars(); });
}

// --- car states ---------------------------------------------------------------------------

void TfrmMain::tmrUpdateTimer() { SendLocalCarState(); }

void TfrmMain::SendLocalCarState() {
  if (!dm) return;
  TGameCar* car = GLCarGameWorld1.CarByID(LocalCarID);
  if (!car) return;
  dm->SendCarState(StateOf(*car));
}

void TfrmMain::NetBroadcastStates() {
  if (!dm) return;
  // Each send also reaches this peer's own handler, which may touch the world: go by index
  // and look every car up afresh.
  for (int i = 0; i < GLCarGameWorld1.CarCount(); ++i) {
    if (TGameCar* car = GLCarGameWorld1.CarByIndex(i)) dm->SendCarState(StateOf(*car));
  }
}

void TfrmMain::NetCarState(int32_t ACarID, const TCarState& AState) {
  const int32_t id = RoundHalfEven(AState.CarId);
  if (IsFinite(AState)) {
    if (id != LocalCarID) {
      // ACarID is the sender's own car: a state of that car comes from its driver.
      if (TGameCar* car = GLCarGameWorld1.CarByID(id)) FRemoteCars->Receive(*car, AState, ACarID == id);
    } else if (ReceivedStateCount > kStatesBetweenCorrections) {
      if (TGameCar* car = GLCarGameWorld1.CarByID(id)) car->SetState(AState);
      ReceivedStateCount = 0;
    }
  }
  ++ReceivedStateCount;
}

void TfrmMain::NetWorldSnapshot(const TCarState& AState) {
  if (IsFinite(AState)) GLCarGameWorld1.ApplyWorldSnapshot(AState);
}

// --- players and their cars ---------------------------------------------------------------

void TfrmMain::NetPlayerAdded(int32_t APlayerID) {
  if (!dm) return;
  const auto listed = [&](const std::vector<TSessionPlayer>& players) {
    return std::any_of(players.begin(), players.end(),
                       [&](const TSessionPlayer& e) { return static_cast<int32_t>(e.Id) == APlayerID; });
  };
  if (!listed(dm->Session().Players())) {
    // A player no session lists (the event raised by hand) takes the last car.
    while (GLCarGameWorld1.CarCount() < dm->PlayerCount()) SpawnCar();
    const int count = GLCarGameWorld1.CarCount();
    if (const TGameCar* last = GLCarGameWorld1.CarByIndex(count - 1)) dm->AddPlayerCar(APlayerID, last->GetId());
    return;
  }
  // Every roster entry gets a car under the id the roster gives it: on a peer that just joined
  // this makes the cars of everyone already there at once, on the others the newcomer's.
  SeatRosterCars();
}

void TfrmMain::NetLocalPlayer(int32_t APlayerID) {
  if (!dm) return;
  if (const TGameCar* car = GLCarGameWorld1.CarByIndex(dm->CarIndexOfPlayer(APlayerID))) SetLocalCar(car->GetId());
}

void TfrmMain::NetPlayerDeleted(int32_t APlayerID) {
  if (!dm) return;
  // A player we never bound (one that was there before we joined and whose car we could not
  // tell) takes no car with it.
  const int32_t index = dm->CarIndexOfPlayer(APlayerID);
  if (index >= 0) GLCarGameWorld1.RemoveCar(index);
  dm->RemovePlayerCar(APlayerID);
}

void TfrmMain::NetConnectionLost() {
  // A session closing after its game ended (half a second after End Net Game, or when the next
  // game opens its own) ends nothing: the game here now is another one, or none.
  if (!FGameState.Networked()) return;
  // Back to the main menu; the cars stay where they are, but for the computer cars this
  // machine drove for the session: nobody here runs them any more.
  RemoveComputerCars();
  SetGameMode(kGameModeNone);
  CloseGameForms();
  UpdateMenuButtons();
  ShowMenu(true);
}

// --- the host's race commands -------------------------------------------------------------

void TfrmMain::NetRestart() {
  ReceivedStateCount = kStateCountAfterRestart;
  // A host never gets the command; a game that is over takes no more of them.
  if (!FGameState.FollowsTheHost()) return;
  StartCarSelection();
  AddMessage("Game Restart");
  // What is left of an earlier count-down must not start this race early: from here on the
  // count-down runs only as the host's commands set it.
  GLCarGameWorld1.SetCountDownTime(0);
  GLCarGameWorld1.StartRace();
}

void TfrmMain::NetRaceEnabled(TRaceState ARaceState) {
  if (!FGameState.FollowsTheHost()) return;
  // A count-down still pending from the host's earlier commands would otherwise run on in a
  // paused race and start it by itself, while the host's race stays paused.
  if (ARaceState != RS_CountDown) GLCarGameWorld1.SetCountDownTime(0);
  GLCarGameWorld1.SetRaceState(ARaceState);
}

void TfrmMain::NetCountDown(int32_t ASecondsLeft) {
  if (FGameState.FollowsTheHost()) GLCarGameWorld1.StartCountDown(ASecondsLeft);
}

void TfrmMain::NetCarType(int32_t ACarID, int32_t ACarType) {
  // The replacement keeps the id, so LocalCarID and the camera stay with it.
  if (TGameCar* car = GLCarGameWorld1.CarByID(ACarID)) GLCarGameWorld1.ChangeCarType(car, ACarType);
}

}  // namespace velmora
