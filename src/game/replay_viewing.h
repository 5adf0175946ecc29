#pragma once

#include <cstdint>
#include <string>

#include "replay/replay_player.h"

namespace velmora {

class TfrmMain;
class THUDText;

// Watching a replay in the game's own view: the world's cars are the replay's while it plays,
// the chase camera follows any of them, and the HUD shows the time line, the standings and the
// race's events as they stood at that moment. Keys:
//   Space or Enter  pause / play        , and .  a frame back / forward (pauses)
//   Left / Right    5 s back / forward  Up / Down  faster / slower (0.25x to 4x)
//   Tab             the next car        [ and ]    the previous / next car
//   Escape          back to the menu    (C and the other view keys work as in a race)
class TReplayViewing {
 public:
  // The world's cars give way to the replay's; the camera follows the first car.
  TReplayViewing(TfrmMain& AMain, TReplay AReplay);
  // The world gets back its one car of the menu.
  ~TReplayViewing();
  TReplayViewing(const TReplayViewing&) = delete;
  TReplayViewing& operator=(const TReplayViewing&) = delete;

  // After the world's step: the replay moves on by ADeltaTime of real time.
  void Frame(double ADeltaTime);
  // True when the key was the viewer's.
  bool KeyDown(uint16_t AKey);
  bool KeyPress(char AKey);
  // Escape was pressed: the window ends the viewing.
  bool Done() const { return FDone; }

  TReplayPlayer& Player() { return FPlayer; }
  int FollowedCar() const { return FFollowed; }
  void Follow(int ACarIndex);
  THUDText* HUDtxtTimeLine = nullptr;
  THUDText* HUDtxtKeys = nullptr;
  THUDText* HUDtxtStandings = nullptr;

 private:
  void Show();

  TfrmMain& FMain;
  TReplayPlayer FPlayer;
  int FFollowed = 0;
  bool FDone = false;
};

}  // namespace velmora
