#pragma once
#include <string>
#include <vector>

namespace velmora {

// The speech settings' values ([General] SpeechEngine): a voice's index in the engine's list,
// or one of these.
inline constexpr int kVoiceAutomatic = -1;  // the voice of the system's language
inline constexpr int kVoiceOff = -2;

// The language a voice's name stands for: "English" of "English (Great Britain)".
std::string VoiceLanguage(const std::string& AVoice);

// The values in the order the options row steps through them: "automatic" first, then the
// voices by name (so each language's stand together), then none.
std::vector<int> VoiceOrder(const std::vector<std::string>& AVoices);

// The value after ACurrent, one step forward or back; with AByLanguage, the first choice of
// the next (or previous) language, so a long list is crossed a language at a time. A value not
// in the list (a voice since uninstalled) steps from "automatic".
int NextVoiceSetting(const std::vector<std::string>& AVoices, int ACurrent, int AStep, bool AByLanguage);

// The row's text for a value: "automatic", the voice's whole name, or "none".
std::string VoiceChoiceText(const std::vector<std::string>& AVoices, int ASetting);

}  // namespace velmora
