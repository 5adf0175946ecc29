#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// How many lines the session may write to its operator's log: a burst, then one a second. A
// peer that makes us log the same complaint a thousand times fills no screen; the next line
// that goes out says how many were left out, so nothing is hidden without a word.
class TLogRateLimit {
public:
  static constexpr std::size_t Burst = 10;     // lines
  static constexpr uint32_t LineTime = 1000;  // ms for every line past the burst

  // Whether a line may go out now; one that may not is counted as left out.
  bool Admit(uint32_t now);
  // Lines left out since the last one that went out; zero again after.
  std::size_t TakeLeftOut();

private:
  bool FStarted = false;
  std::size_t FTokens = Burst;
  uint32_t FLastRefill = 0;  // ticks
  std::size_t FLeftOut = 0;
};

}  // namespace velmora
