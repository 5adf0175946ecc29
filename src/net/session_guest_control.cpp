// What the host's game may do about one member beyond sending to it: see how much of what it
// sent the member has not taken yet, and send the member away.
#include <enet/enet.h>

#include "net/session.h"

namespace velmora {

std::size_t TSession::UnsentBytes(const TPlayerId id) const {
  const auto it = FLinks.find(id);
  if (it == FLinks.end() || it->second.Peer == nullptr) {
    return 0;
  }
  const ENetPeer* peer = it->second.Peer;
  std::size_t bytes = peer->reliableDataInTransit;
  // Commands wait here until their first send and again after a resend timeout.
  for (const ENetListNode* node = peer->outgoingCommands.sentinel.next; node != &peer->outgoingCommands.sentinel;
       node = node->next) {
    bytes += reinterpret_cast<const ENetOutgoingCommand*>(node)->fragmentLength;
  }
  return bytes;
}

bool TSession::SendAway(const TPlayerId id) {
  const TSessionPlayer* entry = FRoster.Find(id);
  if (!IsHost() || !FOpen || entry == nullptr || entry->HostDriven || id == FLocalId) {
    return false;
  }
  DropPlayer(id, true);
  return true;
}

}  // namespace velmora
