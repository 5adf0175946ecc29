#include "net/speech_engine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace velmora {

namespace {

constexpr int kChunkMs = 100;          // ms of speech per piece handed to the output
constexpr int kFallbackRate = 22050;   // Hz for beeps when espeak-ng is not there to set one
constexpr double kBeepAmplitude = 0.5;  // of full scale
constexpr int kBeepFadeMs = 5;          // ms ramp at both ends, against clicks

// The one service that may exist, and the engine it shares with its successors.
std::mutex gEngineMutex;
bool gServiceAlive = false;  // guarded by gEngineMutex
int gEngineRate = 0;         // Hz, nonzero once espeak-ng runs; guarded by gEngineMutex

// Where the synthesis callback hands its PCM: set by the service's thread around each
// synthesis, the only thread that ever runs the callback.
using TPcmSink = std::function<bool(const int16_t* pcm, size_t count)>;
thread_local const TPcmSink* tSink = nullptr;

int OnSynth(short* wav, int count, espeak_EVENT* /*events*/) {
  if (wav == nullptr || count <= 0) return 0;  // the end, or events only
  // Nonzero tells espeak-ng to abandon the text.
  return tSink && (*tSink)(wav, static_cast<size_t>(count)) ? 0 : 1;
}

int StartEspeak(const std::string& dataPath) {
  espeak_ng_InitializePath(dataPath.empty() ? nullptr : dataPath.c_str());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kChunkMs, nullptr);
  if (status != ENS_OK) {
    // The game goes on without a voice; say why once, for whoever wonders.
    std::fputs("Speech is off: ", stderr);
    espeak_ng_PrintStatusCodeMessage(status, stderr, context);
    espeak_ng_ClearErrorContext(&context);
    return 0;
  }
  espeak_SetSynthCallback(&OnSynth);
  return espeak_ng_GetSampleRate();
}

// espeak-ng keeps a voice's languages as a run of entries, each a priority byte and a
// language name ending in a zero byte, the run ending in a zero priority.
std::vector<std::string> LanguagesOf(const espeak_VOICE& voice) {
  std::vector<std::string> languages;
  for (const char* p = voice.languages; p && *p != 0;) {
    const std::string language(p + 1);
    languages.push_back(language);
    p += 1 + language.size() + 1;
  }
  return languages;
}

}  // namespace

TEspeakVoiceService::TEspeakVoiceService(ISpeechOutput* output, const std::string& dataPath)
    : FOutput(output) {
  {
    const std::lock_guard lock(gEngineMutex);
    if (gServiceAlive) throw std::logic_error("Only one speech service may run at a time");
    gServiceAlive = true;
  }
  try {
    FThread = std::thread(&TEspeakVoiceService::ThreadMain, this, dataPath);
  } catch (...) {
    const std::lock_guard lock(gEngineMutex);
    gServiceAlive = false;
    throw;
  }
}

TEspeakVoiceService::~TEspeakVoiceService() {
  {
    const std::lock_guard lock(FMutex);
    FStopping = true;
    ++FGeneration;  // a synthesis under way gives up at its next piece
    FJobs.clear();
  }
  FWake.notify_all();
  FChanged.notify_all();
  FThread.join();
  const std::lock_guard lock(gEngineMutex);
  gServiceAlive = false;
}

void TEspeakVoiceService::ThreadMain(std::string dataPath) {
  StartEngine(dataPath);
  for (;;) {
    TJob job;
    {
      std::unique_lock lock(FMutex);
      FWake.wait(lock, [this] { return FStopping || !FJobs.empty(); });
      if (FStopping) return;
      job = std::move(FJobs.front());
      FJobs.pop_front();
      FBusy = true;
    }
    job.Run(job.Generation);
    {
      const std::lock_guard lock(FMutex);
      FBusy = false;
    }
    FChanged.notify_all();
  }
}

void TEspeakVoiceService::StartEngine(const std::string& dataPath) {
  int rate = 0;
  {
    const std::lock_guard lock(gEngineMutex);
    if (gEngineRate == 0) gEngineRate = StartEspeak(dataPath);
    rate = gEngineRate;
  }
  std::vector<std::string> names;
  std::vector<std::string> ids;
  std::vector<std::vector<std::string>> languages;
  if (rate != 0) {
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (; voices && *voices; ++voices) {
      names.emplace_back((*voices)->name ? (*voices)->name : "");
      ids.emplace_back((*voices)->identifier ? (*voices)->identifier : "");
      languages.push_back(LanguagesOf(**voices));
    }
  }
  {
    const std::lock_guard lock(FMutex);
    FSampleRate = rate;
    FVoiceNames = std::move(names);
    FVoiceIds = std::move(ids);
    FVoiceLanguages = std::move(languages);
    FStarted = true;
  }
  FChanged.notify_all();
}

void TEspeakVoiceService::WaitStarted() {
  std::unique_lock lock(FMutex);
  FChanged.wait(lock, [this] { return FStarted; });
}

std::vector<std::string> TEspeakVoiceService::Voices() {
  WaitStarted();
  // An engine that never started is a failing service, not an empty one: the player hears the
  // beep that says speech is off.
  if (FSampleRate == 0) throw std::runtime_error("The speech engine did not start");
  return FVoiceNames;
}

std::vector<std::vector<std::string>> TEspeakVoiceService::VoiceLanguages() {
  WaitStarted();
  if (FSampleRate == 0) throw std::runtime_error("The speech engine did not start");
  return FVoiceLanguages;
}

int TEspeakVoiceService::SampleRate() {
  WaitStarted();
  return FSampleRate;
}

void TEspeakVoiceService::SetVoice(int index) {
  WaitStarted();
  if (FSampleRate == 0) throw std::runtime_error("No speech engine to choose a voice of");
  if (index < 0 || index >= static_cast<int>(FVoiceIds.size())) {
    throw std::out_of_range("No speech voice number " + std::to_string(index));
  }
  const std::string id = FVoiceIds[index];
  const std::string name = FVoiceNames[index];
  auto chosen = std::make_shared<std::promise<void>>();
  std::future<void> result = chosen->get_future();
  Post(
      [id, name, chosen](uint64_t) {
        // By identifier: the file name is what espeak-ng surely finds.
        if (espeak_SetVoiceByName(id.c_str()) == EE_OK) {
          chosen->set_value();
        } else {
          chosen->set_exception(std::make_exception_ptr(std::runtime_error("Cannot select speech voice \"" + name + "\"")));
        }
      },
      false);
  result.get();
}

void TEspeakVoiceService::Speak(const std::string& text, bool interrupt) {
  if (interrupt) Interrupt();
  if (text.empty()) return;
  Post([this, text](uint64_t generation) { RunSpeak(text, generation); }, true);
}

void TEspeakVoiceService::Beep(int hz, int ms) {
  if (hz <= 0 || ms <= 0) return;
  Post([this, hz, ms](uint64_t generation) { RunBeep(hz, ms, generation); }, true);
}

void TEspeakVoiceService::WaitUntilIdle() {
  std::unique_lock lock(FMutex);
  FChanged.wait(lock, [this] { return FStopping || (FStarted && FJobs.empty() && !FBusy); });
}

void TEspeakVoiceService::Post(std::function<void(uint64_t)> run, bool droppable) {
  {
    const std::lock_guard lock(FMutex);
    if (FStopping) return;
    FJobs.push_back({std::move(run), droppable, FGeneration.load()});
  }
  FWake.notify_one();
}

void TEspeakVoiceService::Interrupt() {
  {
    const std::lock_guard lock(FMutex);
    ++FGeneration;
    std::erase_if(FJobs, [](const TJob& job) { return job.Droppable; });
  }
  {
    const std::lock_guard lock(FOutputMutex);
    if (FOutput) FOutput->Stop();
  }
  FChanged.notify_all();
}

bool TEspeakVoiceService::Deliver(const int16_t* pcm, size_t count, uint64_t generation) {
  const std::lock_guard lock(FOutputMutex);
  if (FGeneration.load() != generation) return false;
  if (FOutput) FOutput->Play(std::vector<int16_t>(pcm, pcm + count), FSampleRate > 0 ? FSampleRate : kFallbackRate);
  return true;
}

void TEspeakVoiceService::RunSpeak(const std::string& text, uint64_t generation) {
  if (FSampleRate == 0 || FGeneration.load() != generation) return;
  const TPcmSink sink = [this, generation](const int16_t* pcm, size_t count) {
    return Deliver(pcm, count, generation);
  };
  tSink = &sink;
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  tSink = nullptr;
}

void TEspeakVoiceService::RunBeep(int hz, int ms, uint64_t generation) {
  const int rate = FSampleRate > 0 ? FSampleRate : kFallbackRate;
  const size_t frames = static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000;
  const size_t fade = std::min(frames / 2, static_cast<size_t>(rate) * kBeepFadeMs / 1000);
  std::vector<int16_t> pcm(frames);
  for (size_t i = 0; i < frames; ++i) {
    double envelope = 1.0;
    if (fade > 0) envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(frames - 1 - i) / fade});
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    pcm[i] = static_cast<int16_t>(std::lround(kBeepAmplitude * envelope * 32767.0 * std::sin(phase)));
  }
  Deliver(pcm.data(), pcm.size(), generation);
}

}  // namespace velmora
