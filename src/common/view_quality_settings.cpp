/*
 * Translates the 3D view's resolution and detail choices to and from the words kept in the
 * settings file. Two tables hold the pairs, and two templates search them in either direction, so
 * both settings share the same lookup. Reading makes sure both keys exist before it parses them.
 */
#include "common/view_quality_settings.h"

#include <array>
#include <utility>

#include "common/settings.h"

namespace velmora {

namespace {
const std::array<std::pair<TResolutionChoice, const char*>, 4> kResolutionWords = {{
    {TResolutionChoice::Auto, "auto"},
    {TResolutionChoice::Full, "100"},
    {TResolutionChoice::ThreeQuarters, "75"},
    {TResolutionChoice::Half, "50"},
}};
const std::array<std::pair<TDetailLevel, const char*>, 3> kDetailWords = {{
    {TDetailLevel::High, "high"},
    {TDetailLevel::Medium, "medium"},
    {TDetailLevel::Low, "low"},
}};

// A value without a row gets the first row's word, so the order of the tables decides this
// fallback.
template <class T, size_t N>
std::string WordOf(const std::array<std::pair<T, const char*>, N>& words, const T value) {
  for (const auto& [v, word] : words) {
    if (v == value) return word;
  }
  return words.front().second;
}

// The match is exact, including case: "High" gives nothing, and the caller picks what to use
// instead.
template <class T, size_t N>
std::optional<T> ValueOf(const std::array<std::pair<T, const char*>, N>& words, const std::string& text) {
  for (const auto& [v, word] : words) {
    if (text == word) return v;
  }
  return std::nullopt;
}
}  // namespace

std::string ResolutionSettingText(const TResolutionChoice choice) { return WordOf(kResolutionWords, choice); }

std::optional<TResolutionChoice> ResolutionChoiceOf(const std::string& text) { return ValueOf(kResolutionWords, text); }

std::string DetailSettingText(const TDetailLevel level) { return WordOf(kDetailWords, level); }

std::optional<TDetailLevel> DetailLevelOf(const std::string& text) { return ValueOf(kDetailWords, text); }

TViewQuality ReadViewQuality() {
  // The member initialisers of TViewQuality supply the defaults both for a missing key and for an
  // unknown word, so changing them there changes both.
  const TViewQuality defaults;
  EnsureSetting("video", "resolution", ResolutionSettingText(defaults.Resolution));
  EnsureSetting("video", "detail", DetailSettingText(defaults.Detail));
  TViewQuality quality;
  // Each key falls back on its own: with resolution=50 and detail=ultra the result is Half and
  // High.
  quality.Resolution = ResolutionChoiceOf(ReadSetting("video", "resolution")).value_or(defaults.Resolution);
  quality.Detail = DetailLevelOf(ReadSetting("video", "detail")).value_or(defaults.Detail);
  return quality;
}

void WriteResolutionChoice(const TResolutionChoice choice) {
  WriteSetting("video", "resolution", ResolutionSettingText(choice));
}

void WriteDetailLevel(const TDetailLevel level) { WriteSetting("video", "detail", DetailSettingText(level)); }

std::optional<float> FixedViewScale(const TResolutionChoice choice) {
  switch (choice) {
    case TResolutionChoice::ThreeQuarters: return 0.75f;
    case TResolutionChoice::Half: return 0.5f;
    // Auto and Full give the same empty result, so a caller that needs to tell them apart has to
    // look at the choice itself.
    case TResolutionChoice::Auto:
    case TResolutionChoice::Full: return std::nullopt;
  }
  // Reached when choice holds a number that is none of the enumerators, which a cast can produce.
  return std::nullopt;
}

}  // namespace velmora
