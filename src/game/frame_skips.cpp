/*
 * Chooses between the word "idle" and the shared formatter, and keeps no state itself.
 */
#include "game/frame_skips.h"

#include "game/main_window.h"

namespace velmora {

std::string FrameRateText(double AFramesPerSecond, int32_t ATriangleCount, bool ASkipped) {
  return ASkipped ? std::string("idle") : FormatFrameRateText(AFramesPerSecond, ATriangleCount);
}

}  // namespace velmora
