/*
 * Keeps the path, the held messages and the retry times of one link, and decides from the tick it
 * is given. Hold and TakeHeld queue messages, Up and Down record how an attempt ended, and
 * WaitOver and RetryDue say what is due. Ticks are compared by their unsigned difference, so a
 * wrapping counter does no harm.
 */
#include "net/session_link.h"

#include <algorithm>
#include <utility>

namespace velmora {

TMemberLink::TMemberLink(const uint32_t now, const bool opener)
    : FOpener(opener), FAttempting(opener), FSince(now), FRetryAt(now) {}

TMemberLink TMemberLink::Established(const uint32_t now, _ENetPeer* peer) {
  TMemberLink link(now, false);
  link.Peer = peer;
  link.FPath = TLinkPath::Direct;
  return link;
}

bool TMemberLink::Hold(const uint8_t* bytes, const std::size_t size) {
  // Exactly 262144 bytes still fit. A refused message leaves the earlier ones queued until
  // TakeHeld.
  if (FHeldSize + size > MaxHeldData) {
    return false;
  }
  FHeld.emplace_back(bytes, bytes + size);
  FHeldSize += size;
  return true;
}

std::deque<std::vector<uint8_t>> TMemberLink::TakeHeld() {
  FHeldSize = 0;
  return std::exchange(FHeld, {});
}

void TMemberLink::Up() {
  FPath = TLinkPath::Direct;
  FAttempting = false;
  FRetryDelay = FirstRetryDelay;
}

void TMemberLink::Down(const uint32_t now) {
  Peer = nullptr;
  FAttempting = false;
  if (FPath == TLinkPath::Direct) {
    FPath = TLinkPath::Relayed;
    // A link that worked once is tried again soon.
    FRetryDelay = FirstRetryDelay;
  }
  // Failures in a row wait 100, 200, 400 ms and so on up to 8000. A link still Pending stays
  // Pending here.
  FRetryAt = now + FRetryDelay;
  FRetryDelay = std::min(FRetryDelay * 2, MaxRetryDelay);
}

bool TMemberLink::WaitOver(const uint32_t now) const {
  return FPath == TLinkPath::Pending && now - FSince >= WaitTime;
}

void TMemberLink::GiveUpWaiting(const uint32_t now) {
  FPath = TLinkPath::Relayed;
  if (!FAttempting && static_cast<int32_t>(FRetryAt - now) < 0) {
    FRetryAt = now;
  }
}

bool TMemberLink::RetryDue(const uint32_t now) const {
  return FOpener && HasToken && FPath != TLinkPath::Direct && !FAttempting &&
         static_cast<int32_t>(now - FRetryAt) >= 0;
}

}  // namespace velmora
