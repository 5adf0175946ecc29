#pragma once
#include <cstddef>
#include <string>

namespace velmora {

// A line of text being typed (the player's name, the host address). Editing opens with the
// whole text selected, as a text box does, so the first character typed replaces the text and
// the first erase clears it; after that, typing adds at the end and erasing takes the last
// character.

// Adds `character` (a printable one: the caller filters) within `maxLength` characters.
void TypeIntoField(std::string& text, bool& allSelected, char character, size_t maxLength);
void EraseInField(std::string& text, bool& allSelected);

}  // namespace velmora
