/*
 * Appends lines of statistics to a text file and flushes after each report, so a reader can follow
 * along while the program runs. FrameShown and CarDriven keep separate schedules on separate
 * clocks, and both do nothing when the file could not be opened.
 */
#include "platform/frame_stats.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velmora {
namespace {

// Milliseconds since this process was started by the kernel, so start-up costs before
// main (loading, linking) count too.
double MillisecondsSinceProcessStart() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return -1;
  // Skipping the parenthesis and a space lands on field 3, hence the loop's start; field 22 is the
  // start time in clock ticks since boot. With 5000 ticks at 100 per second and an uptime of 52.5
  // s, the result is 2500 ms.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) startTicks = std::stoull(field);
  }
  std::ifstream uptimeFile("/proc/uptime");
  double uptime = 0;  // s since boot
  uptimeFile >> uptime;
  const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (uptime - static_cast<double>(startTicks) / ticksPerSecond) * 1000.0;
}

}  // namespace

TFrameStatsWriter::TFrameStatsWriter(const std::string& fileName) : FFile(std::fopen(fileName.c_str(), "w")) {}

TFrameStatsWriter::~TFrameStatsWriter() {
  if (FFile) std::fclose(FFile);
}

void TFrameStatsWriter::FrameShown(const TRenderStats& stats, double seconds) {
  if (!FFile) return;
  if (!FFirstWritten) {
    FFirstWritten = true;
    std::fprintf(FFile, "first_frame_ms %.0f\n", MillisecondsSinceProcessStart());
    std::fflush(FFile);
    FSecondStart = seconds;
    return;
  }
  ++FFrames;
  const double elapsed = seconds - FSecondStart;
  if (elapsed >= 1.0) {
    // Dividing by the real elapsed time keeps the rate right when a window overruns: 90 frames in
    // 1.5 s give 60.0.
    std::fprintf(FFile, "fps %.1f triangles %d draw_calls %d view_scale %.2f\n", FFrames / elapsed,
                 stats.TerrainTriangles, stats.DrawCalls, stats.ViewScale);
    std::fflush(FFile);
    FFrames = 0;
    FSecondStart = seconds;
  }
}

void TFrameStatsWriter::CarDriven(int shownSpeed, double headingDegrees, double gameSeconds) {
  if (!FFile) return;
  if (FNextCarLine >= 0.0 && gameSeconds < FNextCarLine) return;
  // Counted from now, not from the previous due time, so a long gap yields one report and no
  // burst.
  FNextCarLine = gameSeconds + 1.0;
  std::fprintf(FFile, "speed %d\nheading %.2f\n", shownSpeed, headingDegrees);
  std::fflush(FFile);
}

}  // namespace velmora
