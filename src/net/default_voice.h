#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The voice the game speaks with when the player chose none: the one of the system's language,
// else an English one, else the first.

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
