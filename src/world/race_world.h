#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/car.h"
#include "world/race_state.h"

namespace velmora {

class IClock;
class ISoundManager;
class ITerrainHeight;
class TCollisionManager;
class TMaterialLibrary;
class TScene;
class TSoundLibrary;
class TGameWayPoint;

using TCountDownEvent = std::function<void(int32_t ASecondsLeft)>;
using TRaceStateChangedEvent = std::function<void(TRaceState ARaceState)>;

// The race world: owns every object of the course and every car, gives each its id, runs
// the race state machine and the start count-down, counts laps and steps the objects once
// per frame.
class TGLCarGameWorld {
 public:
  TGLCarGameWorld();
  ~TGLCarGameWorld();
  TGLCarGameWorld(const TGLCarGameWorld&) = delete;
  TGLCarGameWorld& operator=(const TGLCarGameWorld&) = delete;

  // --- what the objects borrow from the game (not owned; any may be null) ---
  TScene* GLScene = nullptr;
  TCollisionManager* CollisionManager = nullptr;
  ITerrainHeight* TerrainRenderer = nullptr;
  ISoundManager* SoundManager = nullptr;
  TSoundLibrary* GLSoundLibrary = nullptr;
  TMaterialLibrary* MaterialLibrary = nullptr;
  // The millisecond tick count for lap times and road contacts.
  const IClock* Clock;

  double RoadHeight = kHeightUnset;  // road tiles lie here; unset: they follow the terrain
  TLapTimeEvent LapTimeEvent;
  TCountDownEvent OnCountDownEvent;
  TRaceStateChangedEvent OnRaceStateChange;
  int32_t LocalPlayerCarID = -1;
  int32_t NumOfLaps = 10;

  bool RaceEnabled() const { return FRaceState == RS_Running; }
  bool GetRaceEnabled() const { return RaceEnabled(); }
  // Whether the cars behind the winner go on racing once the race is finished: their pedals
  // and drivers work until they have their laps. Off, every pedal stops at the finish.
  bool RacingAfterFinish = false;
  // The pedals (and the computer driver) of this car act now.
  bool PedalsWork(const TGameCar& ACar) const {
    return RaceEnabled() || (RacingAfterFinish && FRaceState == RS_Finished && ACar.LapCount() < NumOfLaps);
  }
  TRaceState RaceState() const { return FRaceState; }
  int32_t CountDownSeconds() const { return FCountDownSeconds; }
  int32_t CountDownMs() const { return FCountDownMs; }
  uint32_t Now() const;

  // --- objects ---
  TGameObject* AddObject(std::unique_ptr<TGameObject> AObject);
  void RemoveCar(int AIndex);
  // Gives a car the id another peer knows it by (the network's cars are named by their place in
  // the session, not by the order each world made them in) and moves it in the car list before
  // the first car of a larger id, so peers that give their cars the same ids list them alike.
  void SetCarId(TGameCar* ACar, int32_t AID);
  // Replaces a car by a new one of body ACarType (1 sedan, 2 van, 3 wagon, else sedan);
  // returns the new car, or null when ACar is null. ACar is gone afterwards.
  TGameCar* ChangeCarType(TGameCar* ACar, int ACarType);
  int CarCount() const { return static_cast<int>(FCars.size()); }
  TGameCar* CarByIndex(int AIndex) const;
  TGameCar* CarByID(int32_t AID) const;
  TGameObject* ObjectByID(int32_t AID) const;
  int ObjectCount() const { return static_cast<int>(FObjects.size()); }
  TGameObject* Objects(int AIndex) const { return FObjects.at(AIndex).get(); }
  int WaypointCount() const { return static_cast<int>(FWaypoints.size()); }
  TGameWayPoint* Waypoints(int AIndex) const;
  void ApplyWorldSnapshot(const TCarState& AState);
  void Clear();

  // --- race state and count-down ---
  void SetRaceState(TRaceState Value);
  void SetCountDownTime(int32_t AMilliseconds);
  void StartCountDown(int32_t ASeconds);
  void DoLapTime(TGameCar* Sender, float ALapTime);
  void DoCountDown(int32_t ASecondsLeft);
  void DoRaceStateChange(TRaceState ARaceState);

  // --- per frame, in this order ---
  void ExpireRoadContacts();
  void Progress(double ADeltaTime);
  void FollowGround(double ADeltaTime);

  // --- course ---
  void LoadMap(const std::string& AFileName);
  // The same from bytes already read; AFileName names the course in a refusal.
  void LoadMapFromBytes(std::string_view ABytes, const std::string& AFileName);
  void PlaceTile(char ATile, int AColumn, int ARow);
  void PlaceApartmentBlock(int AColumn, int ARow);
  int32_t LastWaypointIndex() const { return FLastWaypointIndex; }

  // --- laps, grid and standings ---
  double DistanceToWaypoint(TGameObject* AObject, int AWaypointIndex) const;
  void CarPassedWaypoint(TGameObject* Sender);
  void UpdateWaypointMarkers();
  void CheckRaceFinished();
  TGameWayPoint* GoalLine() const;
  void StartRace();
  // Back to the state a new world starts in: every car's laps cleared, no count-down left,
  // the race running (cars free to drive) without announcing it.
  void ReopenRace();
  std::string StandingText(int ACarIndex) const;

 private:
  void AddWaypointDirective(std::string_view AValue, bool AGoalLine);
  void RemoveObjectAt(size_t AIndex);
  void BindCar(TGameCar* ACar);

  std::vector<std::unique_ptr<TGameObject>> FObjects;  // owning, in the order added
  std::vector<TGameCar*> FCars;                         // the cars, in that same order
  std::vector<TGameWayPoint*> FWaypoints;               // the waypoints, in that same order
  // The first object in list order for each id: ids repeat after a removal, and the
  // collision response looks objects up by id for every touching pair of every frame.
  std::unordered_map<int32_t, TGameObject*> FFirstById;
  int32_t FLastWaypointIndex = -1;
  int32_t FCountDownMs = 0;
  int32_t FCountDownSeconds = 0;
  TRaceState FRaceState = RS_Running;
};

}  // namespace velmora
