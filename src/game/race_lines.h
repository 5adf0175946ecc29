#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

// The message lines one race put up (its "GO! GO! GO!", lap times, finish and pause), so the
// next start can take them down: seen during the red lamps they read as news of the new race.
// Chat lines and notices are not the race's and stay.
class TRaceLines {
 public:
  void Added(const std::string& AText);
  // Blanks the race's lines in AMessages, newest first, and forgets them. A blank, not a
  // removal: the list keeps its length, so its ageing keeps its pace.
  void TakeDown(std::vector<std::string>& AMessages);
  bool Empty() const { return FLines.empty(); }

  // No more than a message list holds; older ones have aged out of it anyway.
  static constexpr std::size_t kMaxRemembered = 50;

 private:
  std::vector<std::string> FLines;  // oldest first
};

}  // namespace velmora
