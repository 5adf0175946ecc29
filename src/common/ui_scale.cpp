/*
 * Turns a text-size choice into its settings word, its menu caption and the factor layout pixels
 * are enlarged by. One table ties each choice to its word and scale, and the lookups in both
 * directions scan it, so reading, writing, stepping and scaling agree. A stored word becomes a
 * choice, and the choice with the drawable's size becomes a factor.
 */
#include "common/ui_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "common/settings.h"

namespace velmora {

namespace {
constexpr float kLayoutWidth = 631.0f;   // pixels: the first window, which the forms are laid out for
constexpr float kLayoutHeight = 758.0f;  // pixels
constexpr float kAutoStep = 0.25f;       // Auto's scales are whole quarters

struct TChoiceWords {
  TUiScaleChoice Choice;
  const char* Word;
  float Scale;  // 0 for Auto
};
// Row order matters twice: SteppedUiScale walks it, and Entry falls back to the first row, so Auto
// has to stay at the front.
constexpr std::array<TChoiceWords, 5> kChoices = {{
    {TUiScaleChoice::Auto, "auto", 0.0f},
    {TUiScaleChoice::Percent100, "100", 1.0f},
    {TUiScaleChoice::Percent125, "125", 1.25f},
    {TUiScaleChoice::Percent150, "150", 1.5f},
    {TUiScaleChoice::Percent200, "200", 2.0f},
}};

const TChoiceWords& Entry(const TUiScaleChoice choice) {
  for (const TChoiceWords& entry : kChoices) {
    if (entry.Choice == choice) return entry;
  }
  return kChoices.front();
}
}  // namespace

std::string UiScaleSettingText(const TUiScaleChoice choice) { return Entry(choice).Word; }

std::optional<TUiScaleChoice> UiScaleChoiceOf(const std::string& text) {
  for (const TChoiceWords& entry : kChoices) {
    if (text == entry.Word) return entry.Choice;
  }
  return std::nullopt;
}

std::string UiScaleCaption(const TUiScaleChoice choice) {
  if (choice == TUiScaleChoice::Auto) return "Text size: Auto";
  return std::string("Text size: ") + Entry(choice).Word + " %";
}

TUiScaleChoice SteppedUiScale(const TUiScaleChoice choice, const int step) {
  const int count = static_cast<int>(kChoices.size());
  int at = 0;
  for (int i = 0; i < count; ++i) {
    if (kChoices[static_cast<size_t>(i)].Choice == choice) at = i;
  }
  // The remainder of a negative number is negative in C++, hence the added count: from Auto (0)
  // with step -1, -1 % 5 is -1, plus 5 is 4, which is Percent200.
  return kChoices[static_cast<size_t>(((at + step) % count + count) % count)].Choice;
}

TUiScaleChoice ReadUiScaleChoice() {
  EnsureSetting("video", "ui_scale", UiScaleSettingText(TUiScaleChoice::Auto));
  return UiScaleChoiceOf(ReadSetting("video", "ui_scale")).value_or(TUiScaleChoice::Auto);
}

void WriteUiScaleChoice(const TUiScaleChoice choice) { WriteSetting("video", "ui_scale", UiScaleSettingText(choice)); }

float UiScaleFor(const TUiScaleChoice choice, const int drawableWidth, const int drawableHeight) {
  const float fits = std::min(static_cast<float>(drawableWidth) / kLayoutWidth,
                              static_cast<float>(drawableHeight) / kLayoutHeight);
  const float wanted = choice == TUiScaleChoice::Auto ? static_cast<float>(drawableHeight) / kLayoutHeight
                                                      : Entry(choice).Scale;
  // Rounding down after the cap keeps the result within what fits: 200 % on a 1000 × 1200 drawable
  // fits 1.58, which becomes 1.5.
  const float scale = std::floor(std::min(wanted, fits) / kAutoStep) * kAutoStep;
  // A drawable 600 pixels wide fits 0.95, which rounds down to 0.75 and is raised to 1 here.
  return std::max(scale, 1.0f);
}

int LayoutSide(const int drawablePixels, const float scale) {
  // A scale of zero or less counts as 1, which also keeps it out of the division below.
  if (scale <= 0.0f) return std::max(drawablePixels, 1);
  return std::max(static_cast<int>(std::floor(static_cast<float>(drawablePixels) / scale)), 1);
}

}  // namespace velmora
