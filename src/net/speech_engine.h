#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/voice_service.h"

namespace velmora {

// Speech on espeak-ng. The library keeps global state and is not thread-safe, so the service
// makes every espeak-ng call from one thread of its own; the game only posts jobs to it and
// hears the result through an ISpeechOutput, so speaking never holds up a frame.
//
// espeak-ng starts once per process and stays up: in 1.51 a second shutdown after starting it
// again never returns. Hence also only one service may exist at a time.
class TEspeakVoiceService final : public IVoiceService {
 public:
  // `output` receives the PCM, from the service's thread, and must outlive the service; null
  // drops the sound. An empty `dataPath` uses the installed espeak-ng-data; another path only
  // counts when espeak-ng has not started in this process yet. Throws std::logic_error when
  // another service is still alive.
  explicit TEspeakVoiceService(ISpeechOutput* output, const std::string& dataPath = {});
  // Cuts off the speech, drops what is queued and joins the thread.
  ~TEspeakVoiceService() override;
  TEspeakVoiceService(const TEspeakVoiceService&) = delete;
  TEspeakVoiceService& operator=(const TEspeakVoiceService&) = delete;

  // Voice names. Waits for the engine to start; throws std::runtime_error when it could not.
  std::vector<std::string> Voices() override;
  // Each voice's languages, as espeak-ng lists them. Waits for the engine to start; throws
  // std::runtime_error when it could not.
  std::vector<std::vector<std::string>> VoiceLanguages() override;
  // Waits until the voice is chosen, after the speech already queued; throws
  // std::out_of_range for an index outside Voices() and std::runtime_error otherwise.
  void SetVoice(int index) override;
  void Speak(const std::string& text, bool interrupt) override;
  // Works without espeak-ng too.
  void Beep(int hz, int ms) override;

  // Hz of the PCM handed to the output: espeak-ng's rate, 0 when it could not start.
  int SampleRate();
  // Blocks until everything queued has been synthesised and handed over.
  void WaitUntilIdle();

 private:
  struct TJob {
    std::function<void(uint64_t generation)> Run;
    bool Droppable;       // speech and beeps are; a voice change someone waits for is not
    uint64_t Generation;  // the cut-off count when it was queued
  };

  void ThreadMain(std::string dataPath);
  void StartEngine(const std::string& dataPath);
  void WaitStarted();
  void Post(std::function<void(uint64_t)> run, bool droppable);
  void Interrupt();
  // Hands PCM to the output unless a cut-off came after the job was queued.
  bool Deliver(const int16_t* pcm, size_t count, uint64_t generation);
  void RunSpeak(const std::string& text, uint64_t generation);
  void RunBeep(int hz, int ms, uint64_t generation);

  ISpeechOutput* const FOutput;

  std::mutex FMutex;  // guards everything down to FGeneration
  std::condition_variable FWake;     // the thread: a job or the end
  std::condition_variable FChanged;  // callers: started, idle
  std::deque<TJob> FJobs;
  bool FStarted = false;
  bool FStopping = false;
  bool FBusy = false;
  // Written by the thread before FStarted is set, never changed afterwards.
  int FSampleRate = 0;  // Hz
  std::vector<std::string> FVoiceNames;
  std::vector<std::string> FVoiceIds;
  std::vector<std::vector<std::string>> FVoiceLanguages;

  // Bumped by every cut-off; read by the thread while it synthesises.
  std::atomic<uint64_t> FGeneration{0};
  // Makes a cut-off and the delivery of a piece exclusive, so nothing said before the cut-off
  // reaches the output after it.
  std::mutex FOutputMutex;

  std::thread FThread;  // last: it starts once everything above exists
};

}  // namespace velmora
