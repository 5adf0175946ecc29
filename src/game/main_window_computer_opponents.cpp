// Computer drivers in the game: how many a local game gets, the cars they drive, and their
// commands each frame.
#include <algorithm>
#include <string>

#include "drivers/computer_cars.h"
#include "game/main_window.h"
#include "game/option_settings.h"
#include "net/network_module.h"
#include "net/session.h"

namespace velmora {

namespace {

// How many of the wanted computer cars the course takes: none when the drivers cannot find
// their way round it, and then AWhy says so for the player.
int32_t ComputerCarsTheCourseTakes(TDriverRoster& ADrivers, const TGLCarGameWorld& AWorld, int32_t AWanted,
                                   std::string& AWhy) {
  AWhy.clear();
  if (AWorld.WaypointCount() == 0) return AWanted;  // no course: nothing to say
  // The racing line is built here, before the race, even with no computer car wanted: a car
  // handed over during the race (a new host taking cars over) must not build it in a frame.
  const std::string& problem = ADrivers.CourseProblem(AWorld);
  if (AWanted <= 0) return AWanted;
  if (problem.empty()) return AWanted;
  AWhy = "No computer drivers on this course: " + problem;
  return 0;
}

}  // namespace

void TfrmMain::ReadComputerDriverSettings() {
  FComputerDriverCount = ReadComputerDrivers();
  FComputerSkill = ReadComputerSkill();
}

void TfrmMain::HandCarToComputer(int32_t ACarID) { FComputerDrivers.Take(ACarID, FComputerSkill); }

void TfrmMain::TakeCarFromComputer(int32_t ACarID) { FComputerDrivers.Release(ACarID); }

void TfrmMain::ReleaseDriversOfGoneCars() {
  for (int i = FComputerDrivers.Count() - 1; i >= 0; --i) {
    const int32_t id = FComputerDrivers.Driver(i).CarID();
    if (!GLCarGameWorld1.CarByID(id)) FComputerDrivers.Release(id);
  }
}

void TfrmMain::SyncComputerCars() {
  // Cars that left the world take their drivers with them.
  ReleaseDriversOfGoneCars();
  std::string why;
  const int32_t wanted = ComputerCarsTheCourseTakes(FComputerDrivers, GLCarGameWorld1, FComputerDriverCount, why);
  if (!why.empty()) AddMessage(why);
  while (FComputerDrivers.Count() > wanted) RemoveLastComputerCar();
  while (FComputerDrivers.Count() < wanted) {
    const TGameCar* car =
        AddComputerCar(GLCarGameWorld1, ComputerCarBody(FComputerDrivers.Seed(), FComputerDrivers.Count()));
    HandCarToComputer(car->GetId());
  }
  // A skill changed in the settings reaches the drivers already at the wheel.
  for (int i = 0; i < FComputerDrivers.Count(); ++i) HandCarToComputer(FComputerDrivers.Driver(i).CarID());
}

void TfrmMain::RemoveLastComputerCar() {
  const int32_t id = FComputerDrivers.Driver(FComputerDrivers.Count() - 1).CarID();
  FComputerDrivers.Release(id);
  for (int i = GLCarGameWorld1.CarCount() - 1; i >= 0; --i) {
    if (GLCarGameWorld1.CarByIndex(i)->GetId() == id) GLCarGameWorld1.RemoveCar(i);
  }
}

void TfrmMain::RemoveComputerCars() {
  while (FComputerDrivers.Count() > 0) RemoveLastComputerCar();
}

void TfrmMain::SyncHostCars() {
  if (!dm || !IsHost()) return;
  // The host's cars in roster order: the last ones go first, so the ids that stay keep their
  // places on the grid.
  std::vector<uint32_t> entries;
  for (const TSessionPlayer& entry : dm->Session().Players()) {
    if (entry.HostDriven) entries.push_back(entry.Id);
  }
  std::string why;
  const auto wanted = static_cast<std::size_t>(
      ComputerCarsTheCourseTakes(FComputerDrivers, GLCarGameWorld1, FComputerDriverCount, why));
  if (!why.empty()) AddMessage(why);
  while (entries.size() > wanted) {
    TakeCarFromComputer(Tdm::CarIDOfRosterEntry(entries.back()));
    dm->RemoveHostCar(entries.back());
    entries.pop_back();
  }
  while (entries.size() < wanted) {
    // Every peer makes the car as the roster entry arrives (OnPlayerAdded), this one too.
    const uint32_t id = dm->AddHostCar("Computer " + std::to_string(entries.size() + 1));
    if (id == 0) break;  // the session has no room left
    entries.push_back(id);
  }
  for (const uint32_t entry : entries) {
    const int32_t car = Tdm::CarIDOfRosterEntry(entry);
    if (GLCarGameWorld1.CarByID(car)) HandCarToComputer(car);
  }
}

void TfrmMain::TakeOverHostCars() {
  if (!dm) return;
  ReleaseDriversOfGoneCars();
  // Empty but on the host; after the host left, the new one finds here the cars it inherited.
  for (const int32_t car : dm->HostDrivenCarIDs()) {
    if (!ComputerDrives(car) && GLCarGameWorld1.CarByID(car)) HandCarToComputer(car);
  }
}

void TfrmMain::DriveComputerCars(double DeltaTime) {
  if (!RunsTheRace()) return;
  if (GameMode() == kGameModeHosted || GameMode() == kGameModeJoined) TakeOverHostCars();
  FComputerDrivers.DriveAll(GLCarGameWorld1, FComputerDriverSink, DeltaTime);
}

void TfrmMain::ChangeComputerDriverCount(int32_t ADelta) {
  const int32_t count = std::clamp(FComputerDriverCount + ADelta, 0, kMaxComputerDriverCount);
  if (count == FComputerDriverCount) return;
  FComputerDriverCount = count;
  WriteComputerDrivers(count);
  UpdateComputerDriverLabel();
  // During the count-down the grid takes the new field at once; otherwise the next start does.
  if (GLCarGameWorld1.RaceState() != RS_CountDown) return;
  if (GameMode() == kGameModeLocal) {
    SyncComputerCars();
    GLCarGameWorld1.StartRace();
  } else if (IsHost()) {
    // The guests' grids follow from the host's states.
    SyncHostCars();
    GLCarGameWorld1.StartRace();
    SendAllCarStates();
  }
}

void TfrmMain::UpdateComputerDriverLabel() {
  if (GLlblComputerDrivers) GLlblComputerDrivers->Caption = "Computer drivers: " + std::to_string(FComputerDriverCount);
}

}  // namespace velmora
