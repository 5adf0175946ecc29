#include "game/race_lines.h"

#include <algorithm>

namespace velmora {

void TRaceLines::Added(const std::string& AText) {
  if (AText.empty()) return;
  FLines.push_back(AText);
  if (FLines.size() > kMaxRemembered) FLines.erase(FLines.begin());
}

void TRaceLines::TakeDown(std::vector<std::string>& AMessages) {
  // Newest first on both sides: a chat line that happens to read like a lap line and came
  // before the race's own is the one left standing.
  for (auto line = FLines.rbegin(); line != FLines.rend(); ++line) {
    const auto at = std::find(AMessages.rbegin(), AMessages.rend(), *line);
    if (at != AMessages.rend()) at->clear();
  }
  FLines.clear();
}

}  // namespace velmora
