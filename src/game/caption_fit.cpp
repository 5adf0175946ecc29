#include "game/caption_fit.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr float kCharacterWidth = 7.0f;  // pixels, an average letter of the 13-pixel menu font
constexpr float kMargin = 6.0f;          // pixels, each side
constexpr char kEllipsis = '\x85';
}  // namespace

std::size_t CharactersThatFit(float AButtonWidth) {
  return static_cast<std::size_t>(std::max(0.0f, (AButtonWidth - 2 * kMargin) / kCharacterWidth));
}

std::string FittedCaption(const std::string& AText, std::size_t AChars) {
  if (AText.size() <= AChars) return AText;
  if (AChars == 0) return {};
  return AText.substr(0, AChars - 1) + kEllipsis;
}

}  // namespace velmora
