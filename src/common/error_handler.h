#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace velmora {

// Errors raised while handling an event or drawing a frame all end up in one place: the game
// installs a handler that shows a message box, tests install one that records the messages.
using TErrorHandler = std::function<void(const std::string& message)>;

// Installs the handler; an empty one restores the default, which writes to stderr.
void SetErrorHandler(TErrorHandler handler);

// Passes the message to the handler. Never throws: if the handler throws, or reports an error
// itself while handling one, the message goes to stderr instead.
void ReportError(const std::string& message);

// Runs f and reports anything it throws instead of letting it unwind through the event loop.
// Returns false when f threw.
template <class F>
bool Guarded(F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const std::exception& error) {
    ReportError(error.what());
  } catch (...) {
    ReportError("Unknown error");
  }
  return false;
}

}  // namespace velmora
