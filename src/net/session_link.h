#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/session_protocol.h"

struct _ENetPeer;

namespace velmora {

// How messages reach one other member of the session, in one place: over a link of our own
// once it is up (Direct); through the host while it is not (Relayed); and for a short while
// after the member was listed, held back in order in case the link comes (Pending). The side
// that opens the link (the later of the two to join) tries again, at growing intervals, while
// there is none, so a link that missed its first chance still comes and survives the host.
//
// Only times go in, so it is tested without sockets; the session owns the connection and does
// what this decides.
enum class TLinkPath { Pending, Direct, Relayed };

class TMemberLink {
public:
  // How long messages wait for the first link before they go through the host.
  static constexpr uint32_t WaitTime = 1000;  // ms
  // And how much of them may wait.
  static constexpr std::size_t MaxHeldData = 256 * 1024;  // bytes
  // Tries again this soon after the first attempt failed, then twice as long each time.
  static constexpr uint32_t FirstRetryDelay = 100;  // ms
  static constexpr uint32_t MaxRetryDelay = 8000;   // ms

  // Listed now. An opener starts its first attempt at once (Attempting).
  TMemberLink(uint32_t now, bool opener);
  // A link that needs none: the host's, as a joiner reaches it over the connection it joined by,
  // or a member's to the host.
  static TMemberLink Established(uint32_t now, _ENetPeer* peer);

  TLinkPath Path() const { return FPath; }
  bool Opener() const { return FOpener; }
  bool Attempting() const { return FAttempting; }

  // A message while Pending: false when it would pass MaxHeldData, and then nothing is held
  // any more: the caller relays what TakeHeld gives and everything after.
  bool Hold(const uint8_t* bytes, std::size_t size);
  std::deque<std::vector<uint8_t>> TakeHeld();

  // The other side proved itself (or acknowledged our proof): Direct from now on.
  void Up();
  // The link failed or went: relayed from now on if it ever was up or waited too long; an
  // opener tries again after the current delay, which then doubles.
  void Down(uint32_t now);
  // Still Pending after WaitTime: give up waiting and relay (the caller flushes TakeHeld).
  bool WaitOver(uint32_t now) const;
  void GiveUpWaiting(uint32_t now);
  // An opener without a link whose next attempt is due.
  bool RetryDue(uint32_t now) const;
  void RetryStarted() { FAttempting = true; }
  // When the next attempt is due, for tests and logs.
  uint32_t RetryDelay() const { return FRetryDelay; }

  // The connection, up or being made; the session owns it.
  _ENetPeer* Peer = nullptr;
  // The host's token for this pair: the opener shows it, the other side checks it. A link
  // without one (a member adopted from a new host's roster) can never be proved.
  TLinkToken Token{};
  bool HasToken = false;
  // Where the opener reaches the member (ENet's byte order).
  uint32_t Ip = 0;
  uint16_t Port = 0;
  // A host answers a member's request for its roster once: a member asks when the roster came
  // before it agreed on the host, and no more.
  bool RosterAnswered = false;

private:
  TLinkPath FPath = TLinkPath::Pending;
  bool FOpener = false;
  bool FAttempting = false;
  uint32_t FSince = 0;    // ticks: listed then
  uint32_t FRetryAt = 0;  // ticks
  uint32_t FRetryDelay = FirstRetryDelay;
  std::deque<std::vector<uint8_t>> FHeld;
  std::size_t FHeldSize = 0;  // bytes
};

}  // namespace velmora
