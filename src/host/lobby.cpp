/*
 * Starts the waiting clock when players appear, reports a start once, and resets both when nobody
 * is left.
 */
#include "host/lobby.h"

namespace velmora {

bool TLobby::ShouldStart(int APlayers, double ANow) {
  if (APlayers <= 0) {
    FFirstJoined = -1;
    FRacing = false;
    return false;
  }
  if (FFirstJoined < 0) FFirstJoined = ANow;
  if (FRacing) return false;
  FRacing = APlayers >= FStartWhen || ANow - FFirstJoined >= FStartAfter;
  return FRacing;
}

}  // namespace velmora
