// Reading the game's settings at start-up from a settings file at its size bound: each key is
// looked up as the game does it (ensure, then read), on a file that does not change meanwhile.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings.h"

namespace {

constexpr std::size_t kBoundBytes = 16 * 1024 * 1024 - 4096;  // bytes, just under the bound
constexpr int kStartupKeys = 40;  // about as many as a start reads

void BM_StartupReadsOfALargeSettingsFile(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmora_settings_bench";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "settings.ini").string();
  {
    std::ofstream out(file, std::ios::trunc);
    out << "[padding]\n";
    std::size_t written = 10;
    for (int line = 0; written < kBoundBytes; ++line) {
      const std::string text = "key" + std::to_string(line) + "=" + std::string(60, 'x') + "\n";
      out << text;
      written += text.size();
    }
    out << "[video]\n";
    for (int key = 0; key < kStartupKeys; ++key) out << "k" << key << "=1\n";
  }
  for (auto _ : state) {
    for (int key = 0; key < kStartupKeys; ++key) {
      const std::string name = "k" + std::to_string(key);
      velmora::EnsureSetting("video", name, "1", file);
      benchmark::DoNotOptimize(velmora::ReadSetting("video", name, file));
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupReadsOfALargeSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
