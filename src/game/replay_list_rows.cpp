#include "game/replay_list_rows.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr std::size_t kShownCourseLength = 14;  // characters
}  // namespace

std::string ReplayRowCaption(const TReplayEntry& AEntry) {
  // A damaged file goes by its file name, all of it: that is all there is to know it by.
  if (!AEntry.Problem.empty()) return AEntry.Course + "  damaged";
  const std::string course = AEntry.Course.substr(0, kShownCourseLength);
  const long seconds = std::lround(std::max(0.0, AEntry.Seconds));
  char length[16];
  std::snprintf(length, sizeof length, "%ld:%02ld", seconds / 60, seconds % 60);
  std::string caption = AEntry.Date + "  " + course + "  " + length + "  " + std::to_string(AEntry.Cars) +
                        (AEntry.Cars == 1 ? " car" : " cars");
  caption += AEntry.Winner.empty() ? "  no winner" : "  won by " + AEntry.Winner;
  return caption;
}

std::size_t ReplayPageStart(std::size_t AFirst, std::size_t ACount, std::size_t APageRows) {
  if (APageRows == 0 || ACount <= APageRows) return 0;
  return std::min(AFirst, ACount - APageRows);
}

}  // namespace velmora
