/*
 * Slows a slow car without a pedal towards rest, and keeps the player's switch for this in step
 * with the settings.
 */
#include "game/coast_aid.h"

#include <cmath>

#include "game/option_settings.h"

namespace velmora {

double CoastedSpeed(double ASpeed, bool APedalHeld, double ADeltaTime) {
  // Written as a negation so that a NaN time step changes nothing too.
  if (APedalHeld || !(ADeltaTime > 0) || std::abs(ASpeed) >= kCoastAidBelowSpeed) return ASpeed;
  // From -50 over 0.1 s: 50 - 8 = 42, returned as -42.
  const double slowed = std::abs(ASpeed) - kCoastAidDeceleration * ADeltaTime;
  if (slowed <= 0) return 0.0;
  return std::copysign(slowed, ASpeed);
}

bool TCoastAid::On() const {
  if (!FOn) FOn = ReadCoastAidSetting();
  return *FOn;
}

void TCoastAid::SetOn(bool AOn) {
  FOn = AOn;
  WriteCoastAidSetting(AOn);
}

}  // namespace velmora
