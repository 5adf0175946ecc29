#include "common/error_handler.h"

#include <cstdio>
#include <mutex>

namespace velmora {

namespace {

std::mutex GHandlerMutex;
TErrorHandler GHandler;
thread_local bool GReporting = false;

void WriteToStderr(const std::string& message) {
  std::fprintf(stderr, "Velmora error: %s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace

void SetErrorHandler(TErrorHandler handler) {
  const std::lock_guard lock(GHandlerMutex);
  GHandler = std::move(handler);
}

void ReportError(const std::string& message) {
  if (GReporting) {
    WriteToStderr(message);
    return;
  }
  GReporting = true;
  try {
    TErrorHandler handler;
    {
      // A copy, so that the handler may replace itself and other threads may report meanwhile.
      const std::lock_guard lock(GHandlerMutex);
      handler = GHandler;
    }
    if (handler) {
      handler(message);
    } else {
      WriteToStderr(message);
    }
  } catch (...) {
    WriteToStderr(message);
  }
  GReporting = false;
}

}  // namespace velmora
