/*
 * Token bucket without a timer: Admit refills it from the tick count it is given.
 */
#include "net/log_rate_limit.h"

#include <algorithm>
#include <utility>

namespace velmora {

bool TLogRateLimit::Admit(const uint32_t now) {
  if (!FStarted) {
    FStarted = true;
    FLastRefill = now;
  }
  const uint32_t earned = (now - FLastRefill) / LineTime;
  if (earned > 0) {
    FTokens = std::min<std::size_t>(Burst, FTokens + earned);
    // Advances by whole lines only: 2500 ms earn two, and 500 ms count towards the next.
    FLastRefill += earned * LineTime;
  }
  if (FTokens == 0) {
    ++FLeftOut;
    return false;
  }
  --FTokens;
  return true;
}

std::size_t TLogRateLimit::TakeLeftOut() { return std::exchange(FLeftOut, 0); }

}  // namespace velmora
