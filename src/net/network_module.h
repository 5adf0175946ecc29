#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class TGameCar;

// The network module: the player's identity, the connected players' cars and, later, the
// connection and the speech voice. For now it only reads its settings.
class Tdm {
 public:
  // Reads the player's name and the speech voice setting, writing the defaults on first run.
  Tdm();
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  // The cars the other players drive; the world owns them.
  std::vector<TGameCar*> PlayerCars;
  std::string PlayerName;
  int32_t GameMode = 0;
  // Nesting depth of operations that must not be interrupted by network traffic.
  int32_t BusyCount = 0;

  int32_t SpeechEngineSetting() const { return FSpeechEngineSetting; }

 private:
  // -1: no voice chosen yet, otherwise the index of the voice to speak with.
  int32_t FSpeechEngineSetting = -1;
};

}  // namespace velmora
