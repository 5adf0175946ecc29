#pragma once
#include <cstdio>
#include <string>

#include "render/render_frame.h"

namespace velmora {

// Writes the frame statistics that scripts/bench_fps.sh reads (VELMORA_STATS_FILE): once,
// after the first frame is on screen, "first_frame_ms <ms since the process started>"; then
// once a second "fps <frames per second> triangles <terrain triangles> draw_calls <calls>
// view_scale <the 3D view's share of the window, 0.50 to 1.00>".
// Beside them, once a second of the game's clock while there is a local car, "speed <km/h as
// the race display shows it>" and "heading <degrees clockwise from +Z seen from above>", so
// a scripted run can tell how the car drove.
class TFrameStatsWriter {
 public:
  explicit TFrameStatsWriter(const std::string& fileName);
  ~TFrameStatsWriter();
  TFrameStatsWriter(const TFrameStatsWriter&) = delete;
  TFrameStatsWriter& operator=(const TFrameStatsWriter&) = delete;

  // After each swap; `seconds` is real time (s), not the game's scaled clock.
  void FrameShown(const TRenderStats& stats, double seconds);
  // After each frame of the game; `gameSeconds` is the game's clock (s).
  void CarDriven(int shownSpeed, double headingDegrees, double gameSeconds);

 private:
  std::FILE* FFile = nullptr;
  bool FFirstWritten = false;
  int FFrames = 0;
  double FSecondStart = 0.0;  // s
  double FNextCarLine = -1.0;  // s of the game's clock; below 0: the first frame writes
};

}  // namespace velmora
