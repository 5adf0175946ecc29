#pragma once

#include <string>

namespace velmora {

// Where a LAN search broadcasts to: settings key "network"/"broadcast", written with the default
// "255.255.255.255" when missing. A player on an unusual network (or a test) points it at that
// network's own broadcast address. An empty fileName means the game's settings file.
std::string ReadBroadcastAddressSetting(const std::string& fileName = "");

}  // namespace velmora
