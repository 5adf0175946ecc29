/*
 * Each setting is written with its default if missing, then read back as text; the same TSession
 * constant stands in when that text cannot be used, so a bad file raises no parse error here.
 */
#include "net/session_settings.h"

#include <exception>
#include <string>

#include "common/settings.h"
#include "net/session.h"

namespace velmora {

std::string ReadBroadcastAddressSetting(const std::string& fileName) {
  EnsureSetting("network", "broadcast", TSession::DefaultBroadcastAddress, fileName);
  const std::string value = ReadSetting("network", "broadcast", fileName);
  // An unreadable file gives "ERROR"; the search would reject it, so fall back instead.
  if (value.empty() || value == "ERROR") {
    return TSession::DefaultBroadcastAddress;
  }
  return value;
}

std::size_t ReadPlayersPerAddressSetting(const std::string& fileName) {
  EnsureSetting("network", "players_per_address",
                std::to_string(TSession::DefaultPlayersPerAddress), fileName);
  const std::string value = ReadSetting("network", "players_per_address", fileName);
  std::size_t used = 0;
  unsigned long most = 0;
  try {
    // Throws for text with no leading number, "ERROR" among it, and for numbers too large.
    most = std::stoul(value, &used);
  } catch (const std::exception&) {
    return TSession::DefaultPlayersPerAddress;
  }
  // stoul stops at the first non-digit, so "8x" gives 8 with used 1 of 2; "-1" wraps to a huge
  // value that the upper bound rejects.
  if (used != value.size() || most < 1 || most > MaxSessionPlayers) {
    return TSession::DefaultPlayersPerAddress;
  }
  return static_cast<std::size_t>(most);
}

}  // namespace velmora
