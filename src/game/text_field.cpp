/*
 * Edits a text at its end, or drops it whole while allSelected is set; either edit resets that
 * flag.
 */
#include "game/text_field.h"

namespace velmora {

void TypeIntoField(std::string& text, bool& allSelected, char character, size_t maxLength) {
  if (allSelected) text.clear();
  allSelected = false;
  if (text.size() < maxLength) text += character;
}

void EraseInField(std::string& text, bool& allSelected) {
  if (allSelected) {
    text.clear();
  } else if (!text.empty()) {
    text.pop_back();
  }
  allSelected = false;
}

}  // namespace velmora
