#pragma once

#include <cstddef>

namespace velmora::tests {

// Counts the calls of the global operator new made since it was created. The counting operator
// new lives in allocation_counter_new.cpp and serves the whole common test binary.
class TAllocationCounter {
public:
  TAllocationCounter();

  std::size_t Count() const;

private:
  std::size_t FStart;
};

}  // namespace velmora::tests
