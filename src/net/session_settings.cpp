#include "net/session_settings.h"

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

}  // namespace velmora
