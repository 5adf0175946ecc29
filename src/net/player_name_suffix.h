#pragma once

#include <string>
#include <vector>

namespace velmora {

// The name a newcomer plays under: its own, or, when a player of the session has that name
// already (letter case aside, so nobody can pass for another), the first free "Name (2)",
// "Name (3)", ... The host and the newcomer each work it out from the same list of players (the
// one the welcome carries), so both agree without a word on the wire. The result is a valid
// name: the base is shortened, on a character boundary, to leave room for the suffix.
std::string UniquePlayerName(const std::string& wanted, const std::vector<std::string>& taken);

}  // namespace velmora
