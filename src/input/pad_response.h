#pragma once

namespace velmora {

// How the pad's sticks and triggers turn into the 0..1 amounts of driving, and whether it
// rumbles: [pad] stick_dead_zone and trigger_dead_zone (% of the travel, 0 to 50, defaults
// 8 and 5), steering_curve (the exponent of the stick's response, 0.5 to 3, default 1: in
// proportion; above 1 gentler near the centre, below 1 sharper) and rumble (1 default, 0 off).
struct TPadResponse {
  double StickDeadZone = 0.08;    // share of the stick's travel
  double TriggerDeadZone = 0.05;  // share of the trigger's travel
  double SteeringCurve = 1.0;
  bool Rumble = true;
};

TPadResponse ReadPadResponse();
void WritePadResponse(const TPadResponse& response);

// The amount of one half of a stick at `position` (0 centre, 1 full over; outside 0..1 is
// clamped): nothing inside the dead zone, then rising from 0 at its edge to 1 at full travel
// along the curve, so the car never jumps when the stick leaves the dead zone.
double StickAmount(double position, double deadZone, double curve);

// The amount of a trigger pulled `position` (0 released, 1 fully): nothing inside the dead
// zone, then in proportion from its edge to 1.
double TriggerAmount(double position, double deadZone);

}  // namespace velmora
