#include "net/default_voice.h"

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// How well a voice of tag AVoiceTag speaks ALanguageTag: 3 the very tag, 2 the bare language,
// 1 another dialect of it, 0 not at all.
int Match(const std::string& AVoiceTag, const std::string& ALanguageTag) {
  const std::string voice = Lower(AVoiceTag);
  if (voice == ALanguageTag) return 3;
  const std::string language = ALanguageTag.substr(0, ALanguageTag.find('-'));
  if (voice == language) return 2;
  return voice.starts_with(language + "-") ? 1 : 0;
}

// The best voice for the tag, or -1 when none speaks its language.
int BestVoice(const std::vector<std::vector<std::string>>& voices, const std::string& tag) {
  int best = -1;
  int bestMatch = 0;
  for (size_t i = 0; i < voices.size(); ++i) {
    for (const std::string& voiceTag : voices[i]) {
      const int match = Match(voiceTag, tag);
      // The first of equally good voices wins: the engine lists its main ones first.
      if (match > bestMatch) {
        best = static_cast<int>(i);
        bestMatch = match;
      }
    }
  }
  return best;
}

}  // namespace

std::string LanguageTagOfLocale(std::string_view ALocale) {
  // language[_territory][.codeset][@modifier]
  const std::string_view name = ALocale.substr(0, ALocale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return {};
  std::string tag = Lower(name);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

std::string SystemLanguageTag(const std::function<const char*(const char*)>& AGetEnv) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = AGetEnv(variable);
    // The first one set decides, even when it names no language ("C"): it overrides the rest.
    if (value && *value) return LanguageTagOfLocale(value);
  }
  return {};
}

std::string PhraseVoiceTag(std::string_view ASystemTag) {
  const std::string tag = Lower(ASystemTag);
  const std::string language(kPhraseLanguage);
  if (tag == language || tag.starts_with(language + "-")) return tag;
  return language;
}

int DefaultVoiceIndex(const std::vector<std::vector<std::string>>& AVoiceLanguages, std::string_view ALanguageTag) {
  if (AVoiceLanguages.empty()) return -1;
  const std::string tag = Lower(ALanguageTag);
  if (!tag.empty()) {
    if (const int voice = BestVoice(AVoiceLanguages, tag); voice >= 0) return voice;
  }
  if (const int voice = BestVoice(AVoiceLanguages, "en"); voice >= 0) return voice;
  return 0;
}

}  // namespace velmora
