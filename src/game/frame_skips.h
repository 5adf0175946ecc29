#pragma once
#include <cstdint>
#include <string>

namespace velmora {

// The platform draws no frame that would look as the one on screen, so while the view stands
// still the frames counted in a second say nothing of the game's speed (a still menu "runs"
// at 2 FPS). This counts the game loop's passes beside the frames drawn over the frame-rate
// text's second.
class TFrameSkips {
 public:
  void Pass() { ++FPasses; }
  void Drawn() { ++FDrawn; }
  // Some pass of the second drew nothing.
  bool Skipped() const { return FDrawn < FPasses; }
  void Restart() { FPasses = FDrawn = 0; }

 private:
  int32_t FPasses = 0;
  int32_t FDrawn = 0;
};

// The frame-rate text: the rate while every pass drew, "idle" while frames were skipped.
std::string FrameRateText(double AFramesPerSecond, int32_t ATriangleCount, bool ASkipped);

}  // namespace velmora
