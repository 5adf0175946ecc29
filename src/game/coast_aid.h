#pragma once
#include <optional>

namespace velmora {

// A driver aid for new players: the motion model lets a slow car roll for ever (it has no
// rolling friction at a crawl), so a car left without a pedal after a tap of the throttle or a
// brake into reverse never stops by itself. The aid brakes it gently to rest instead; it acts
// after the player's own commands and never on a pedal that is held.
inline constexpr double kCoastAidBelowSpeed = 100.0;   // units/s, either way
inline constexpr double kCoastAidDeceleration = 80.0;  // units/s²: about a second and a quarter from 100

// The speed (units/s, negative in reverse) after ADeltaTime seconds of the aid. Never past
// rest: a car coasting backwards stops, it does not start forwards.
double CoastedSpeed(double ASpeed, bool APedalHeld, double ADeltaTime);

// The aid as the player set it in the options: read from the settings the first time it is
// asked (the frame loop asks every frame), kept there when changed.
class TCoastAid {
 public:
  bool On() const;
  void SetOn(bool AOn);
  // ASpeed (units/s) after ADeltaTime seconds, with the aid if it is on.
  double Speed(double ASpeed, bool APedalHeld, double ADeltaTime) const {
    return On() ? CoastedSpeed(ASpeed, APedalHeld, ADeltaTime) : ASpeed;
  }

 private:
  mutable std::optional<bool> FOn;
};

}  // namespace velmora
