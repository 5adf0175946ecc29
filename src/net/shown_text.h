#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// Longest text a peer can put on one message line; longer ones are cut. Enough for any chat a
// player types, short enough that a flood of huge lines costs every peer no more than a few
// short ones.
inline constexpr std::size_t kMaxShownTextSize = 200;  // bytes

// A peer's text made safe to show as one line: every control character (a line break, a tab,
// a carriage return) becomes a space, so nobody can start a line that looks like another
// player's, and it is cut to AMaxSize bytes without splitting a UTF-8 character.
std::string ShownText(std::string_view AText, std::size_t AMaxSize = kMaxShownTextSize);

}  // namespace velmora
