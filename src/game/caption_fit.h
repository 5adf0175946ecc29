#pragma once
#include <cstddef>
#include <string>

namespace velmora {

// Characters of the menu font a button holds: about 7 pixels each, with a margin either side.
std::size_t CharactersThatFit(float AButtonWidth);

// AText as it fits a button AChars wide: whole, or cut with an ellipsis (the game's 8-bit set)
// so it never runs past the button's edge.
std::string FittedCaption(const std::string& AText, std::size_t AChars);

}  // namespace velmora
