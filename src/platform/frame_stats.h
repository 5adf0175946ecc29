#pragma once
#include <cstdio>
#include <string>

#include "render/render_frame.h"

namespace velmora {

// Writes the frame statistics that scripts/bench_fps.sh reads (VELMORA_STATS_FILE): once,
// after the first frame is on screen, "first_frame_ms <ms since the process started>"; then
// once a second "fps <frames per second> triangles <terrain triangles> draw_calls <calls>
// view_scale <the 3D view's share of the window, 0.50 to 1.00>".
class TFrameStatsWriter {
 public:
  explicit TFrameStatsWriter(const std::string& fileName);
  ~TFrameStatsWriter();
  TFrameStatsWriter(const TFrameStatsWriter&) = delete;
  TFrameStatsWriter& operator=(const TFrameStatsWriter&) = delete;

  // After each swap; `seconds` is real time (s), not the game's scaled clock.
  void FrameShown(const TRenderStats& stats, double seconds);

 private:
  std::FILE* FFile = nullptr;
  bool FFirstWritten = false;
  int FFrames = 0;
  double FSecondStart = 0.0;  // s
};

}  // namespace velmora
