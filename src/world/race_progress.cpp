// Laps, waypoints, the starting grid and the standings lines.
#include <cmath>
#include <string>

#include "common/number_format.h"
#include "world/race_world.h"
#include "world/waypoint.h"

namespace velmora {

// Measures on the ground plane only, leaving height out. A missing object or waypoint gives -1,
// which no real distance can be, so callers must test for it before comparing.
double TGLCarGameWorld::DistanceToWaypoint(TGameObject* AObject, int AWaypointIndex) const {
  const TGameWayPoint* waypoint = Waypoints(AWaypointIndex);
  if (!AObject || !waypoint) return -1;
  const glm::vec3 a = AObject->Root().Position();
  const glm::vec3 b = waypoint->Root().Position();
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

void TGLCarGameWorld::CarPassedWaypoint(TGameObject* Sender) {
  // The markers show the local player's next waypoint, so other cars leave them alone, but a pass
  // by any car can end the race.
  if (Sender && Sender->GetId() == LocalPlayerCarID) UpdateWaypointMarkers();
  CheckRaceFinished();
}

void TGLCarGameWorld::UpdateWaypointMarkers() {
  TGameObject* object = ObjectByID(LocalPlayerCarID);
  TGameCar* car = object ? object->AsCar() : nullptr;
  if (!car) return;
  for (TGameWayPoint* waypoint : FWaypoints) waypoint->SetActive(waypoint->Index == car->NextWaypoint);
}

void TGLCarGameWorld::CheckRaceFinished() {
  // Every qualifying car raises the state change again: the host re-sends it each time.
  for (size_t i = 0; i < FCars.size(); ++i) {
    if (FCars[i]->LapCount() >= NumOfLaps) SetRaceState(RS_Finished);
  }
}

TGameWayPoint* TGLCarGameWorld::GoalLine() const {
  for (TGameWayPoint* waypoint : FWaypoints) {
    if (waypoint->IsGoalLine) return waypoint;
  }
  return nullptr;
}

// Puts the cars on the grid and announces the countdown state before they are moved. The
// countdown's length is not set here: Progress counts down only once StartCountDown or
// SetCountDownTime has given it a positive time.
void TGLCarGameWorld::StartRace() {
  SetRaceState(RS_CountDown);
  const TGameWayPoint* goal = GoalLine();
  const int count = CarCount();
  for (int i = 0; i < count; ++i) {
    TGameCar* car = CarByIndex(i);
    if (!car) continue;
    car->ResetLaps();
    if (goal) {
      // Alternate cars stand 40 units further from the line, which staggers the grid. With side 1,
      // cars 0 to 3 get offsets (-100, 0), (-140, 10), (-100, 20) and (-140, 30) in x and z.
      const float m = static_cast<float>(i % 2);
      const float fi = static_cast<float>(i);
      float dx = 0, dz = 0;
      glm::vec3 dir{1, 0, 0};
      switch (goal->GridSide) {
        case 1: dx = -100 - 40 * m; dz = 10 * fi; dir = {1, 0, 0}; break;
        case 2: dx = -10 * fi; dz = -100 - 40 * m; dir = {0, 0, 1}; break;
        case 3: dx = 10 * fi; dz = 100 + 40 * m; dir = {0, 0, -1}; break;
        default: dx = 100 + 40 * m; dz = -10 * fi; dir = {1, 0, 0}; break;
      }
      const glm::vec3 g = goal->Root().Position();
      const glm::vec3 p = car->Root().Position();
      car->GetPosition().SetVector({g.x + dx, p.y, g.z + dz});
      car->GetDirection().SetVector(dir);
    }
    car->FSpeed = 0;
  }
  // The cars kept their old height when placed, so this settles them: one second of falling, 50
  // units at most, stopped by the ground.
  FollowGround(1);
}

// Sets the state directly instead of through SetRaceState, so no state-change event is raised.
// Cars keep their places and speeds.
void TGLCarGameWorld::ReopenRace() {
  for (TGameCar* car : FCars) car->ResetLaps();
  FCountDownMs = 0;
  FRaceState = RS_Running;
}

// Takes a position in the car list, not an id; an index outside the list gives an empty string.
std::string TGLCarGameWorld::StandingText(int ACarIndex) const {
  const TGameCar* car = CarByIndex(ACarIndex);
  if (!car) return {};
  std::string s = "Car " + std::to_string(ACarIndex) + ". " + "Laps: " + std::to_string(car->LapCount());
  s += " Last: " + FormatFixed(car->LastLap() / 1000.0, 3, 2);
  s += " Best: " + FormatFixed(car->BestLap() / 1000.0, 3, 2);
  s += "\n\r";
  return s;
}

}  // namespace velmora
