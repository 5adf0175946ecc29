#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Where synthesised speech is heard. Both calls may come from any thread and must return
// quickly: the speech thread waits on them.
class ISpeechOutput {
 public:
  virtual ~ISpeechOutput() = default;
  // 16-bit mono PCM at `rate` Hz, played after whatever was handed over before.
  virtual void Play(std::vector<int16_t> pcm, int rate) = 0;
  // Cuts off everything handed over so far, playing or not.
  virtual void Stop() = 0;
};

// The voice the game announces with ("Three", "Go", "Game Paused"): a backend the network
// module owns, replaceable by a fake in tests.
class IVoiceService {
 public:
  virtual ~IVoiceService() = default;
  // Descriptions of the installed voices, in the engine's own order; throws when there is no
  // speech on this machine.
  virtual std::vector<std::string> Voices() = 0;
  // The language tags each voice speaks ("en-gb", "en"), in the order of Voices(); a service
  // that cannot tell gives none, and the game then takes the first voice as its default.
  virtual std::vector<std::vector<std::string>> VoiceLanguages() { return {}; }
  // Speaks with the voice at `index` in Voices() from now on; throws when it cannot.
  virtual void SetVoice(int index) = 0;
  // Returns at once; the text is spoken after what is already queued, or, when `interrupt`
  // is set, instead of it: what is being said is cut off and what waits is dropped.
  virtual void Speak(const std::string& text, bool interrupt) = 0;
  // A sine tone of `hz` Hz for `ms` milliseconds, queued like speech.
  virtual void Beep(int hz, int ms) = 0;
};

}  // namespace velmora
