/*
 * Gathers the environment variables that steer automated runs into one TTestHooks value. Numbers
 * that do not parse count as unset, texts default to empty, and flags ask only whether the
 * variable exists.
 */
#include "platform/test_hooks.h"

#include <cmath>
#include <cstdlib>

namespace velmora {

namespace {
std::optional<double> ReadNumber(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod stops at the first character it cannot use, so "5s" leaves end on the 's' and is
  // dropped; "nan" and "inf" do parse and need the finite check.
  if (*end != '\0' || !std::isfinite(value) || value < 0.0) return std::nullopt;
  return value;
}

std::string ReadText(const char* name) {
  const char* text = std::getenv(name);
  return text ? text : "";
}
}  // namespace

TTestHooks ReadTestHooks() {
  TTestHooks hooks;
  hooks.ExitAfterSeconds = ReadNumber("VELMORA_EXIT_AFTER_SECONDS");
  hooks.ScreenshotFile = ReadText("VELMORA_SCREENSHOT");
  hooks.ErrorsToStderr = std::getenv("VELMORA_ERRORS_TO_STDERR") != nullptr;
  hooks.TimeScale = ReadNumber("VELMORA_TIME_SCALE");
  if (hooks.TimeScale && *hooks.TimeScale <= 0.0) hooks.TimeScale.reset();
  hooks.FrameStep = ReadNumber("VELMORA_FRAME_STEP");
  if (hooks.FrameStep && *hooks.FrameStep <= 0.0) hooks.FrameStep.reset();
  // Comes after both range checks, so a rejected frame step leaves the time scale in force.
  if (hooks.FrameStep) hooks.TimeScale.reset();
  hooks.InputScriptFile = ReadText("VELMORA_INPUT_SCRIPT");
  hooks.StatsFile = ReadText("VELMORA_STATS_FILE");
  hooks.LogMessages = std::getenv("VELMORA_LOG_MESSAGES") != nullptr;
  hooks.ExitAfterMessage = ReadText("VELMORA_EXIT_AFTER_MESSAGE");
  hooks.DrawEveryFrame = std::getenv("VELMORA_DRAW_EVERY_FRAME") != nullptr;
  return hooks;
}

}  // namespace velmora
