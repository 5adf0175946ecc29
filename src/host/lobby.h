#pragma once

namespace velmora {

// When a host nobody plays at starts its first race: once enough players are in, or once the
// first of them has waited long enough, whichever comes first. After that the races follow one
// another by the game's own restart; when the last player leaves, the lobby waits again.
class TLobby {
 public:
  TLobby(int AStartWhen, double AStartAfter) : FStartWhen(AStartWhen), FStartAfter(AStartAfter) {}

  // Called every pass with the players in now and the time (s); true once, on the pass the
  // first race is to start.
  bool ShouldStart(int APlayers, double ANow);
  // Racing goes on by itself from the first start until nobody is left.
  bool Racing() const { return FRacing; }
  // s the lobby has been waiting for more players; 0 while nobody is in.
  double WaitingFor(double ANow) const { return FFirstJoined < 0 ? 0 : ANow - FFirstJoined; }

 private:
  const int FStartWhen;
  const double FStartAfter;  // s
  double FFirstJoined = -1;  // s; -1: nobody in
  bool FRacing = false;
};

}  // namespace velmora
