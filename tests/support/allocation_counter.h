#pragma once

#include <cstddef>

namespace velmora::tests {

// Counts the calls of the global operator new made since it was created, on every thread. The
// counting operator new lives in allocation_counter_new.cpp, which a test binary that wants it
// links (tests/CMakeLists.txt); counting is one relaxed atomic increment, cheap enough to leave
// on for every test of that binary.
class TAllocationCounter {
public:
  TAllocationCounter();

  std::size_t Count() const;

private:
  std::size_t FStart;
};

}  // namespace velmora::tests
