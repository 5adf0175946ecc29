#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "world/game_object.h"

namespace velmora {

class TGameCar;

// A car completed a lap; ALapTime is in seconds.
using TLapTimeEvent = std::function<void(TGameCar* Sender, float ALapTime)>;

// Lap times are kept in milliseconds; this is "no lap yet".
constexpr double kNoLapTime = 99999999.0;

// Body codes used by the world's car replacement and by the network.
constexpr int kCarTypeSedan = 1;
constexpr int kCarTypeVan = 2;
constexpr int kCarTypeWagon = 3;

// The sedan, and the base of the other bodies: a box body with wheel bars, two headlamps
// with spot lights and a light above the roof.
class TGameCar : public TGameObject {
 public:
  explicit TGameCar(TGLCarGameWorld* AWorld);
  ~TGameCar() override;

  void PropagateTag() override;
  void GetState(TCarState& State) override;
  void SetState(const TCarState& State) override;

  int LapCount() const { return static_cast<int>(LapTimes.size()); }
  double BestLap() const;
  double LastLap() const;
  void ResetLaps();
  void LeaveRoad();
  void MarkRoadContact();

  // The per-frame waypoint check, run by Advance after the car has moved.
  void CheckWaypoint();
  void StartBrakeSound();
  void RefreshEngineSound();

  TLapTimeEvent OnLapTime;

  TCube* FBody = nullptr;
  TCube* FFrontWheels = nullptr;
  TCube* FRearWheels = nullptr;
  TCylinder* FHeadlamp1 = nullptr;
  TCylinder* FHeadlamp2 = nullptr;
  TLightSource* FHeadlight1 = nullptr;
  TLightSource* FHeadlight2 = nullptr;
  TLightSource* FTopLight = nullptr;
  double LapStartTime = 0;           // tick count (ms) when the lap began; 0: not started
  std::vector<double> LapTimes;      // completed laps, ms
  int32_t LastRoadContact = 0;       // tick count (ms) of the last road contact
  int32_t NextWaypoint = 0;          // position in the chain of the waypoint to reach next
};

class TGameCarWagon : public TGameCar {
 public:
  explicit TGameCarWagon(TGLCarGameWorld* AWorld);
  ~TGameCarWagon() override;
  void PropagateTag() override;

  TCube* FCab = nullptr;
};

class TGameCarVan : public TGameCar {
 public:
  explicit TGameCarVan(TGLCarGameWorld* AWorld);
};

}  // namespace velmora
