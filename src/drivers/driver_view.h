#pragma once
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "drivers/racing_line.h"

namespace velmora {

class TDriverRoster;
class TGLCarGameWorld;

// Another car close by, as the driver sees it from its own seat.
struct TSeenCar {
  int32_t Id = 0;
  double Ahead = 0;   // units in front along the driver's heading (negative: behind)
  double Side = 0;    // units to the right of the driver's heading (negative: left)
  double Apart = 0;   // units between the two
  double Speed = 0;   // units/s it moves along the driver's heading
  double Offset = 0;  // units right of the racing line where it stands
  double Facing = 1;  // cosine between its heading and the driver's: -1 nose to nose
  bool Fellow = false;  // driven by a computer driver that takes turns in a tangle
};

// Everything a computer driver works from in one frame, read from the world once.
struct TDriverView {
  static constexpr int kMaxSeenCars = 6;

  bool Racing = false;  // the car, a racing line and a running race are there
  int32_t CarID = 0;
  double DeltaTime = 0;  // s
  glm::vec2 Position{0.0f};
  glm::vec2 Heading{1, 0};  // unit vector
  double Speed = 0;          // units/s, negative backwards
  bool ThrownBack = false;   // a collision turned the speed round since the pedals were last worked
  bool OnRoad = true;        // on the road, or on open ground the line itself crosses
  int32_t Target = 0;        // the waypoint due
  TLineSpot Spot;            // where the car stands against the racing line
  double ToGo = 0;           // units along the line to the waypoint due (straight to it once past)
  bool PastTarget = false;   // the car is level with the waypoint due or beyond it, not near enough
  glm::vec2 TargetPoint{0.0f};
  double ObstacleSide = 0;   // where something in front holds the car: -1 left, 1 right, 0 nothing seen

  // The car's own numbers, as its grip has them now.
  double MaxSpeed = 0;      // units/s
  double Deceleration = 0;  // units/s² of braking and friction together
  double SteerStep = 0;     // degrees one frame of steering turns the car at this speed

  std::array<TSeenCar, kMaxSeenCars> Cars{};  // the nearest, closest first
  int CarCount = 0;
};

// Reads the world for the driver of car ACarID. ASpeedAfterPedals is the speed the car had
// when the driver last let go of it, to tell a bounce from friction.
TDriverView PerceiveDriving(const TGLCarGameWorld& AWorld, const TDriverRoster& AFellows, const TRacingLine& ALine,
                            int32_t ACarID, double ASpeedAfterPedals, double DeltaTime);

}  // namespace velmora
