#pragma once

#include <cstddef>
#include <string>

namespace velmora {

// Where a LAN search broadcasts to: settings key "network"/"broadcast", written with the default
// "255.255.255.255" when missing. A player on an unusual network (or a test) points it at that
// network's own broadcast address. An empty fileName means the game's settings file.
std::string ReadBroadcastAddressSetting(const std::string& fileName = "");

// How many players the host lets in from one IP address: settings key
// "network"/"players_per_address", written with the default 8 when missing; a LAN party behind
// one router raises it. Anything but a whole number from 1 to the session's size reads as 8.
std::size_t ReadPlayersPerAddressSetting(const std::string& fileName = "");

}  // namespace velmora
