#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The voice the game speaks with when the player chose none: one of the language its phrases
// are written in, in the system's dialect where the system speaks that language too, else the
// first. A voice of another language would mangle the phrases; the player can still pick the
// system's own in Options.

// The language every phrase the game speaks is written in.
inline constexpr std::string_view kPhraseLanguage = "en";

// The tag to look the default voice up by: ASystemTag when it is a dialect of the phrases'
// language ("en-gb"), else that language itself ("de-de" gives "en").
std::string PhraseVoiceTag(std::string_view ASystemTag);

// "de_DE.UTF-8" and "de_DE@euro" give "de-de", "fi" gives "fi"; "C", "POSIX" and "" give "".
std::string LanguageTagOfLocale(std::string_view ALocale);

// The language of the system's messages: LC_ALL, else LC_MESSAGES, else LANG, the first that
// is set and not empty, as a tag ("en-us"); "" when none names a language.
std::string SystemLanguageTag(const std::function<const char*(const char*)>& AGetEnv);

// The place in the voice list of the voice for ALanguageTag: one listing the very tag, else the
// bare language ("de"), else a dialect of it ("de-ch"); failing all three the same for English;
// failing that 0. -1 for an empty list. AVoiceLanguages holds each voice's tags, in list order.
int DefaultVoiceIndex(const std::vector<std::vector<std::string>>& AVoiceLanguages, std::string_view ALanguageTag);

}  // namespace velmora
