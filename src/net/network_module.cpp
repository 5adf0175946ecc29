#include "net/network_module.h"

#include "common/settings.h"
#include "common/string_convert.h"

namespace velmora {

Tdm::Tdm() {
  PlayerCars.clear();
  EnsureSetting("player", "name", "Player");
  PlayerName = ReadSetting("player", "name");
  EnsureSetting("General", "SpeechEngine", "-1");
  FSpeechEngineSetting = StrToIntDef(ReadSetting("General", "SpeechEngine"), 0);
  GameMode = 0;
  BusyCount = 0;
}

}  // namespace velmora
