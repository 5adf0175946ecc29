#pragma once
#include <SDL.h>

#include <memory>

#include "game/input_states.h"

namespace velmora {

// Reads the six driving input states from the keyboard and joystick 0. A pad SDL knows
// drives through its left stick and d-pad, with A as button 1 and B as button 2; any other
// joystick through its axes 0 (X) and 1 (Y) and its buttons 0 and 1.
//
// Axis positions are scaled from SDL's −32768..32767 onto −1000..1000 (a position times
// 1000 / 32768, towards zero), and a direction is on once its axis is more than 50 past the
// centre: a dead zone of 5 % that keeps a worn stick from steering on its own.
//
// Joysticks may come and go while the game runs; pass every device event to HandleEvent.
// Needs SDL's video running for as long as it lives.
class TInputReader {
 public:
  static constexpr int kAxisRange = 1000;
  static constexpr int kDeadZone = 50;  // on the ±1000 scale

  TInputReader();
  ~TInputReader();
  TInputReader(const TInputReader&) = delete;
  TInputReader& operator=(const TInputReader&) = delete;

  // Takes joysticks arriving and leaving; ignores every other event.
  void HandleEvent(const SDL_Event& event);

  // The states now; all off while the window lacks the focus, so keys held for another
  // window never drive the car.
  TInputStates Read(bool focused) const;

 private:
  struct TSubsystem {
    TSubsystem();
    ~TSubsystem();
    TSubsystem(const TSubsystem&) = delete;
    TSubsystem& operator=(const TSubsystem&) = delete;
    bool Started = false;
  };
  struct TControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  };
  struct TJoystickCloser {
    void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
  };

  void OpenJoystickZero();
  void Close();
  void ReadJoystick(TInputStates& states) const;

  TSubsystem FSubsystem;
  // Joystick 0 as a pad SDL knows, or else as a plain joystick; FJoystick is set either way
  // (a pad's own joystick is owned by the pad).
  std::unique_ptr<SDL_GameController, TControllerCloser> FController;
  std::unique_ptr<SDL_Joystick, TJoystickCloser> FPlainJoystick;
  SDL_Joystick* FJoystick = nullptr;
  SDL_JoystickID FInstance = -1;
};

}  // namespace velmora
