/*
 * Turns a skill level into look-ahead, corner speed and braking trust, which all rise with it.
 */
#include "drivers/driver_skill.h"

#include <algorithm>

namespace velmora {

TDriverSkill DriverSkill(int32_t ALevel) {
  switch (std::clamp(ALevel, kMinDriverSkill, kMaxDriverSkill)) {
    case 1: return {55.0, 150.0, 0.55};
    case 3: return {80.0, 235.0, 0.95};
    default: return {68.0, 190.0, 0.75};
  }
}

}  // namespace velmora
