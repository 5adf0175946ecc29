/*
 * Turns the engine's voice list into a ring of settings and walks it. VoiceOrder lays out the ring
 * as indexes into the unsorted list, with a negative value at each end; NextVoiceSetting finds the
 * current value there and steps, using VoiceLanguage to tell which neighbours a step by language
 * passes over. Nothing is kept between calls, so a changed list takes effect at once.
 */
#include "game/voice_choice.h"

#include <algorithm>
#include <numeric>

namespace velmora {

// Without " (" in the name, find gives npos and the whole name is the language.
std::string VoiceLanguage(const std::string& AVoice) { return AVoice.substr(0, AVoice.find(" (")); }

std::vector<int> VoiceOrder(const std::vector<std::string>& AVoices) {
  std::vector<int> voices(AVoices.size());
  std::iota(voices.begin(), voices.end(), 0);
  // Stable, so voices of the same name keep the engine's order.
  std::stable_sort(voices.begin(), voices.end(), [&AVoices](int a, int b) {
    return AVoices[static_cast<size_t>(a)] < AVoices[static_cast<size_t>(b)];
  });
  std::vector<int> order{kVoiceAutomatic};
  order.insert(order.end(), voices.begin(), voices.end());
  order.push_back(kVoiceOff);
  return order;
}

namespace {
// The language a place in the order belongs to; the two ends are groups of their own.
std::string GroupAt(const std::vector<std::string>& voices, int value) {
  if (value < 0) return value == kVoiceAutomatic ? "\x01" : "\x02";
  return VoiceLanguage(voices[static_cast<size_t>(value)]);
}
}  // namespace

int NextVoiceSetting(const std::vector<std::string>& AVoices, int ACurrent, int AStep, bool AByLanguage) {
  const std::vector<int> order = VoiceOrder(AVoices);
  const int count = static_cast<int>(order.size());
  const auto at = std::find(order.begin(), order.end(), ACurrent);
  int position = at == order.end() ? 0 : static_cast<int>(at - order.begin());
  const int step = AStep < 0 ? -1 : 1;
  const auto wrap = [count](int p) { return (p % count + count) % count; };
  if (!AByLanguage) return order[static_cast<size_t>(wrap(position + step))];
  const std::string from = GroupAt(AVoices, order[static_cast<size_t>(position)]);
  for (int i = 1; i < count; ++i) {
    const int p = wrap(position + step * i);
    if (GroupAt(AVoices, order[static_cast<size_t>(p)]) == from) continue;
    // Backwards, a language is entered at its first voice too.
    int first = p;
    // Take automatic, two English voices, one French, none: going back from French (3) lands on
    // the second English voice (2), and the loop below moves on to the first (1).
    const std::string group = GroupAt(AVoices, order[static_cast<size_t>(p)]);
    while (first > 0 && GroupAt(AVoices, order[static_cast<size_t>(first - 1)]) == group) --first;
    return order[static_cast<size_t>(first)];
  }
  return ACurrent;
}

std::string VoiceChoiceText(const std::vector<std::string>& AVoices, int ASetting) {
  if (ASetting == kVoiceAutomatic) return "automatic";
  // An index past the end reads as "none", although NextVoiceSetting steps from automatic for it.
  if (ASetting >= 0 && ASetting < static_cast<int>(AVoices.size())) return AVoices[static_cast<size_t>(ASetting)];
  return "none";
}

}  // namespace velmora
