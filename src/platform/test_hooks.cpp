#include "platform/test_hooks.h"

#include <cmath>
#include <cstdlib>

namespace velmora {

namespace {
std::optional<double> ReadSeconds(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(value) || value < 0.0) return std::nullopt;
  return value;
}
}  // namespace

TTestHooks ReadTestHooks() {
  TTestHooks hooks;
  hooks.ExitAfterSeconds = ReadSeconds("VELMORA_EXIT_AFTER_SECONDS");
  if (const char* file = std::getenv("VELMORA_SCREENSHOT")) hooks.ScreenshotFile = file;
  hooks.ErrorsToStderr = std::getenv("VELMORA_ERRORS_TO_STDERR") != nullptr;
  return hooks;
}

}  // namespace velmora
