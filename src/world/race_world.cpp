/*
 * Keeps the race's objects and drives them frame by frame. FObjects owns every object, while
 * FCars, FWaypoints and FFirstById hold bare pointers into it, so code that adds, removes or
 * renumbers an object must keep them all in step. Progress runs the countdown and then the motion,
 * and news of laps, countdown and race state leaves through optional callbacks.
 */
#include "world/race_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/clock.h"
#include "common/string_convert.h"
#include "world/waypoint.h"

namespace velmora {

TGLCarGameWorld::TGLCarGameWorld() : Clock(&SystemClock()) {}

TGLCarGameWorld::~TGLCarGameWorld() { Clear(); }

uint32_t TGLCarGameWorld::Now() const { return Clock->TickCount(); }

void TGLCarGameWorld::Clear() {
  FCars.clear();
  FWaypoints.clear();
  FFirstById.clear();
  // Freed newest first, so nothing refers to an object that is already gone.
  while (!FObjects.empty()) FObjects.pop_back();
}

// The handlers capture this world, so a car must not outlive it. Each path that adds a car has to
// bind it, or its laps and waypoint passes go unheard.
void TGLCarGameWorld::BindCar(TGameCar* ACar) {
  ACar->OnLapTime = [this](TGameCar* Sender, float ALapTime) { DoLapTime(Sender, ALapTime); };
  ACar->OnWaypointPassed = [this](TGameObject* Sender) { CarPassedWaypoint(Sender); };
}

TGameObject* TGLCarGameWorld::AddObject(std::unique_ptr<TGameObject> AObject) {
  if (!AObject) return nullptr;
  TGameObject* object = AObject.get();
  // Ids follow the list's length, so they can repeat after a removal: with ids 1, 2, 3, dropping
  // the first and adding another gives a second 3.
  object->SetId(static_cast<int32_t>(FObjects.size()) + 1);
  if (TGameCar* car = object->AsCar()) {
    BindCar(car);
    FCars.push_back(car);
  } else if (TGameWayPoint* waypoint = object->AsWayPoint()) {
    FWaypoints.push_back(waypoint);
  }
  // try_emplace leaves an existing entry alone, so the earlier holder of a shared id stays the one
  // that ObjectByID finds.
  FFirstById.try_emplace(object->GetId(), object);
  FObjects.push_back(std::move(AObject));
  return object;
}

// The index must lie inside FObjects; it is not checked here.
void TGLCarGameWorld::RemoveObjectAt(size_t AIndex) {
  TGameObject* object = FObjects[AIndex].get();
  if (TGameCar* car = object->AsCar()) std::erase(FCars, car);
  if (TGameWayPoint* waypoint = object->AsWayPoint()) std::erase(FWaypoints, waypoint);
  // Copied now because the erase below destroys the object.
  const int32_t id = object->GetId();
  FObjects.erase(FObjects.begin() + static_cast<std::ptrdiff_t>(AIndex));
  const auto first = FFirstById.find(id);
  if (first != FFirstById.end() && first->second == object) {
    // Another object may share the id: the next one in list order takes over.
    FFirstById.erase(first);
    for (const auto& other : FObjects) {
      if (other->GetId() == id) {
        FFirstById.emplace(id, other.get());
        break;
      }
    }
  }
}

void TGLCarGameWorld::RemoveCar(int AIndex) {
  TGameCar* car = CarByIndex(AIndex);
  if (!car) return;
  for (size_t i = 0; i < FObjects.size(); ++i) {
    if (FObjects[i].get() == car) {
      RemoveObjectAt(i);
      return;
    }
  }
}

void TGLCarGameWorld::SetCarId(TGameCar* ACar, int32_t AID) {
  if (!ACar || ACar->GetId() == AID) return;
  const int32_t old = ACar->GetId();
  const auto first = FFirstById.find(old);
  // If the map points at this car, its old id passes to the next object that has it. This must
  // happen before SetId, while the entry still matches the car.
  if (first != FFirstById.end() && first->second == ACar) {
    FFirstById.erase(first);
    for (const auto& other : FObjects) {
      if (other.get() != ACar && other->GetId() == old) {
        FFirstById.emplace(old, other.get());
        break;
      }
    }
  }
  ACar->SetId(AID);
  FFirstById.try_emplace(AID, ACar);
  std::erase(FCars, ACar);
  // The car goes in front of the first car with a larger id, and after those with an equal one.
  // Among ids 1, 4 and 6, a car renumbered to 4 lands between 4 and 6. Its index can change, so
  // indexes held from before may name another car.
  const auto at = std::find_if(FCars.begin(), FCars.end(), [AID](const TGameCar* car) { return car->GetId() > AID; });
  FCars.insert(at, ACar);
}

// Builds the new car, then destroys the old one, so callers must go on with the returned pointer.
// Only position, orientation and id carry over, and the replacement stands at the end of the car
// list.
TGameCar* TGLCarGameWorld::ChangeCarType(TGameCar* ACar, int ACarType) {
  if (!ACar) return nullptr;
  std::unique_ptr<TGameCar> car;
  switch (ACarType) {
    case kCarTypeVan: car = std::make_unique<TGameCarVan>(this); break;
    case kCarTypeWagon: car = std::make_unique<TGameCarWagon>(this); break;
    default: car = std::make_unique<TGameCar>(this); break;
  }
  car->GetPosition().SetVector(ACar->Root().Position());
  car->GetDirection().SetVector(ACar->Root().Direction());
  car->GetUp().SetVector(ACar->Root().Up());
  car->SetId(ACar->GetId());
  TGameCar* replacement = car.get();
  BindCar(replacement);
  FCars.push_back(replacement);
  // The old car normally still holds the id, so this changes nothing yet; RemoveObjectAt hands the
  // entry over once the old car goes.
  FFirstById.try_emplace(replacement->GetId(), replacement);
  FObjects.push_back(std::move(car));
  for (size_t i = 0; i < FObjects.size(); ++i) {
    if (FObjects[i].get() == ACar) {
      RemoveObjectAt(i);
      break;
    }
  }
  return replacement;
}

TGameCar* TGLCarGameWorld::CarByIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= CarCount()) return nullptr;
  return FCars[static_cast<size_t>(AIndex)];
}

// Searches the cars alone, so it finds a car even when another kind of object holds the same id in
// FFirstById.
TGameCar* TGLCarGameWorld::CarByID(int32_t AID) const {
  for (TGameCar* car : FCars) {
    if (car->GetId() == AID) return car;
  }
  return nullptr;
}

TGameObject* TGLCarGameWorld::ObjectByID(int32_t AID) const {
  const auto it = FFirstById.find(AID);
  return it == FFirstById.end() ? nullptr : it->second;
}

TGameWayPoint* TGLCarGameWorld::Waypoints(int AIndex) const {
  if (AIndex < 0 || AIndex >= WaypointCount()) return nullptr;
  return FWaypoints[static_cast<size_t>(AIndex)];
}

void TGLCarGameWorld::ApplyWorldSnapshot(const TCarState& AState) {
  // The motion part of a state only: a snapshot leaves the car's laps alone.
  if (TGameCar* car = CarByIndex(0)) car->TGameObject::SetState(AState);
}

// The state is stored before the event, so a handler already reads the new one. Setting the same
// state again raises the event again, which CheckRaceFinished relies on.
void TGLCarGameWorld::SetRaceState(TRaceState Value) {
  FRaceState = Value;
  DoRaceStateChange(Value);
}

void TGLCarGameWorld::SetCountDownTime(int32_t AMilliseconds) { FCountDownMs = AMilliseconds; }

void TGLCarGameWorld::StartCountDown(int32_t ASeconds) {
  // Remembering the starting second keeps DoCountDown from announcing it: from 3 seconds, the
  // first event comes when 2 are left.
  FCountDownSeconds = ASeconds;
  // A hostile host could send any number; saturate instead of overflowing.
  const int64_t ms = static_cast<int64_t>(ASeconds) * 1000;
  // 3,000,000 seconds would be 3,000,000,000 ms, beyond int32_t, and becomes 2,147,483,647.
  FCountDownMs = static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

void TGLCarGameWorld::DoLapTime(TGameCar* Sender, float ALapTime) {
  if (LapTimeEvent) LapTimeEvent(Sender, ALapTime);
}

void TGLCarGameWorld::DoCountDown(int32_t ASecondsLeft) {
  // Progress calls this each countdown frame, so the comparison limits it to one event per whole
  // second. Zero is remembered but not announced.
  if (!OnCountDownEvent || ASecondsLeft == FCountDownSeconds) return;
  FCountDownSeconds = ASecondsLeft;
  if (ASecondsLeft > 0) OnCountDownEvent(ASecondsLeft);
}

void TGLCarGameWorld::DoRaceStateChange(TRaceState ARaceState) {
  if (OnRaceStateChange) OnRaceStateChange(ARaceState);
}

void TGLCarGameWorld::ExpireRoadContacts() {
  const uint32_t now = Now();
  for (TGameCar* car : FCars) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ticks.
    if (now - static_cast<uint32_t>(car->LastRoadContact) > 100) {
      car->LeaveRoad();
      // Restarting the interval keeps LeaveRoad from being called every frame while the car is off
      // the road.
      car->LastRoadContact = static_cast<int32_t>(now);
    }
  }
}

void TGLCarGameWorld::Progress(double ADeltaTime) {
  // Objects keep moving after the finish, so cars do not freeze at the line.
  if (FRaceState == RS_Running || FRaceState == RS_Finished) {
    // By index: an event raised inside a step may add objects to the list.
    for (size_t i = 0; i < FObjects.size(); ++i) {
      if (FObjects[i]->NeedsStep()) FObjects[i]->Advance(ADeltaTime);
    }
  } else if (FCountDownMs > 0) {
    FCountDownMs -= RoundHalfEven(ADeltaTime * 1000.0);
    // The race is already running when the last countdown value goes out. A frame that overshoots
    // to -5 ms still rounds up to 0, so no negative second is reported.
    if (FCountDownMs <= 0) SetRaceState(RS_Running);
    DoCountDown(static_cast<int32_t>(std::ceil(FCountDownMs / 1000.0)));
  }
  for (size_t i = 0; i < FWaypoints.size(); ++i) FWaypoints[i]->UpdateLamps();
}

void TGLCarGameWorld::FollowGround(double ADeltaTime) {
  for (size_t i = 0; i < FCars.size(); ++i) FCars[i]->FollowGround(ADeltaTime);
}

}  // namespace velmora
