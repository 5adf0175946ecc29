/*
 * Chooses where the player's files go by comparing the settings folder with the program's, and
 * formats the local date.
 */
#include "replay/player_files.h"

#include <ctime>

#include "common/settings.h"
#include "common/user_folders.h"

namespace velmora {

std::string PlayerFilesFolder() {
  const std::string settings = SettingsFolder();
  if (settings == ProgramFolder()) return settings;
  return UserDataFolder();
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills our own struct and not storage shared between threads.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace velmora
