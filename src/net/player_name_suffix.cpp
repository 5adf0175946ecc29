#include "net/player_name_suffix.h"

#include <algorithm>
#include <cctype>

#include "net/session_protocol.h"

namespace velmora {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Cuts to at most size bytes without splitting a UTF-8 sequence.
std::string CutAtCharacter(const std::string& text, std::size_t size) {
  if (text.size() <= size) {
    return text;
  }
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) {
    --size;
  }
  return text.substr(0, size);
}

}  // namespace

std::string UniquePlayerName(const std::string& wanted, const std::vector<std::string>& taken) {
  const auto isTaken = [&taken](const std::string& name) {
    return std::any_of(taken.begin(), taken.end(),
                       [&name](const std::string& t) { return SameName(t, name); });
  };
  if (!isTaken(wanted)) {
    return wanted;
  }
  // Never more players than this, so a free number comes before the loop ends.
  for (std::size_t n = 2; n <= taken.size() + 2; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::string name = CutAtCharacter(wanted, MaxNameSize - suffix.size()) + suffix;
    if (!isTaken(name)) {
      return name;
    }
  }
  return wanted;
}

}  // namespace velmora
