// What reading the player's controls costs once per frame: the bound keys alone, and the keys
// with a pad plugged in (SDL's virtual joystick), set against a 60 Hz frame's 16.7 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "input/control_bindings.h"
#include "input/pad_response.h"
#include "platform/input_reader.h"
#include "platform/script_pad.h"

namespace velmora {
namespace {

void ReadControls(benchmark::State& state, bool withPad) {
  TInputReader reader;
  TScriptPad pad;
  std::string error;
  if (withPad && !pad.Run("attach", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) reader.HandleEvent(event);
  if (withPad) pad.Run("axis leftx 0.5", error);
  const TControlBindings bindings = TControlBindings::Defaults(0);
  const TPadResponse response;
  const std::vector<std::string> held;
  for (auto _ : state) {
    TDriveInput input = reader.Read(true, bindings, response, held);
    benchmark::DoNotOptimize(input);
    bool standings = reader.IsDown(TControlAction::Standings, bindings, held);
    benchmark::DoNotOptimize(standings);
  }
}

void BM_ReadKeys(benchmark::State& state) { ReadControls(state, false); }
void BM_ReadKeysAndPad(benchmark::State& state) { ReadControls(state, true); }
BENCHMARK(BM_ReadKeys);
BENCHMARK(BM_ReadKeysAndPad);

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  // Headless: the reader needs SDL's events and controllers, no window.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
